/*
 * Turns the written preference and limit into the window that fortune lengths are tested against.
 * A side the preference does not restrict keeps its default.
 */
#include "server/length_window.h"

#include <algorithm>

#include "common/text.h"

namespace kismo {
namespace {

constexpr std::int32_t kSmallestLimit = 12;

}  // namespace

std::int16_t preferedModeFrom(std::u16string_view text) {
  const std::u16string word = upperAscii(text);
  if (word == u"SHORT") return kPreferShort;
  if (word == u"LONG") return kPreferLong;
  return kNoPreference;
}

std::optional<std::int16_t> limitFrom(std::int32_t value) {
  // Checked before the narrowing cast, which would turn 32768 into a negative limit.
  if (value > kLargestInteger) return std::nullopt;
  return static_cast<std::int16_t>(std::max(value, kSmallestLimit));
}

LengthWindow SetLengthBounds(std::int16_t iPreferedMode, std::int16_t iLimit) {
  LengthWindow window;
  if (iPreferedMode == kPreferShort) {
    window.iMaxLen = iLimit;
  } else if (iPreferedMode == kPreferLong) {
    window.iMinLen = iLimit;
  }
  return window;
}

}  // namespace kismo
