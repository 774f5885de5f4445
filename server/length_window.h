// The length window: the range of fortune lengths, in characters of the
// normal form, that a client wants. iMinLen is inclusive, iMaxLen exclusive.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kismo {

inline constexpr std::int16_t kLargestInteger = 32767;

struct LengthWindow {
  std::int16_t iMinLen = 0;
  std::int16_t iMaxLen = kLargestInteger;

  bool contains(std::int32_t length) const { return iMinLen <= length && length < iMaxLen; }
};

// The length preference: 0 none, 1 long fortunes, 2 short fortunes.
inline constexpr std::int16_t kNoPreference = 0;
inline constexpr std::int16_t kPreferLong = 1;
inline constexpr std::int16_t kPreferShort = 2;

inline constexpr std::int16_t kDefaultLimit = 160;

// "SHORT" or "LONG" in any letter case, exactly, with nothing around them;
// every other text means no preference.
std::int16_t preferedModeFrom(std::u16string_view text);

// The limit for a written value: below 12 counts as 12; nothing when the
// value is above 32767 (the overflow).
std::optional<std::int16_t> limitFrom(std::int32_t value);

// The window for a preference and a limit: long fortunes from the limit up,
// short ones below it.
LengthWindow SetLengthBounds(std::int16_t iPreferedMode, std::int16_t iLimit);

}  // namespace kismo
