// Fuzzes the wrapping of a line to a width. Whatever the text and width,
// the lines put together give the line back, none is empty, each fits
// (its trailing blanks aside) unless it is one character, and no cut falls
// between the halves of a surrogate pair.
#include <cstdint>
#include <string>

#include "display/window/line_wrap.h"
#include "testing/fuzz_check.h"

namespace {

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Each byte is a blank, a tab, a surrogate pair, half of one, or a letter.
std::u16string lineFrom(const std::uint8_t* data, std::size_t size) {
  std::u16string line;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    switch (byte % 6) {
      case 0: line += u' '; break;
      case 1: line += u'\t'; break;
      case 2: line += u"\U0001F980"; break;
      case 3: line += static_cast<char16_t>(0xDC00 + byte); break;
      default: line += static_cast<char16_t>(u'a' + byte % 26); break;
    }
  }
  return line;
}

// Letters are 0 to 9 pixels wide; everything else 5.
std::int64_t widthOf(std::u16string_view run) {
  std::int64_t width = 0;
  for (const char16_t c : run) width += (c >= u'a' && c <= u'z') ? (c - u'a') % 10 : 5;
  return width;
}

std::u16string_view withoutTrailingBlanks(std::u16string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool oneCharacter(const std::u16string& line) {
  return line.size() == 1 || (line.size() == 2 && isHigh(line[0]) && isLow(line[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int64_t maxWidth = data[0] % 64;
  const std::u16string line = lineFrom(data + 1, size - 1);
  const auto lines = kismo::wrapLine(line, maxWidth, widthOf);

  std::u16string joined;
  for (const auto& each : lines) {
    FUZZ_CHECK(!each.empty() || lines.size() == 1);
    FUZZ_CHECK(widthOf(withoutTrailingBlanks(each)) <= maxWidth || oneCharacter(each));
    if (!joined.empty() && !each.empty()) FUZZ_CHECK(!(isHigh(joined.back()) && isLow(each.front())));
    joined += each;
  }
  FUZZ_CHECK(joined == line);
  return 0;
}
