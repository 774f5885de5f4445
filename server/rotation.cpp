/*
 * Decodes rotated text in place, changing only ASCII letters.
 */
#include "server/rotation.h"

#include "server/index_layout.h"

namespace kismo {
namespace {

constexpr auto kRotatedFlag = static_cast<std::int32_t>(index_layout::kRotatedFlag);

// Wraps within the alphabet: 'N' gives (13 + 13) % 26 = 0 and so 'A'. The caller makes sure that c
// is a letter.
char16_t rotate(char16_t c, char16_t first) { return static_cast<char16_t>(first + (c - first + 13) % 26); }

}  // namespace

void DecodeRotated(std::u16string& text, std::int32_t flags) {
  if ((flags & kRotatedFlag) == 0) return;
  for (auto& c : text) {
    if (c >= u'A' && c <= u'Z') {
      c = rotate(c, u'A');
    } else if (c >= u'a' && c <= u'z') {
      c = rotate(c, u'a');
    }
  }
}

}  // namespace kismo
