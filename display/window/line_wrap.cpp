#include "display/window/line_wrap.h"

#include <algorithm>

namespace kismo {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// True when `at` falls between the two halves of a surrogate pair.
bool splitsPair(std::u16string_view text, std::size_t at) {
  return at > 0 && at < text.size() && isHighSurrogate(text[at - 1]) && isLowSurrogate(text[at]);
}

// `text` without the blanks at its end.
std::u16string_view withoutTrailingBlanks(std::u16string_view text) {
  std::size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

// A cut that leaves a surrogate pair whole, at least one character in.
std::size_t characterCut(std::u16string_view text, std::size_t at) {
  if (splitsPair(text, at)) --at;
  if (at == 0) at = splitsPair(text, 1) ? 2 : 1;
  return at;
}

// How many characters at the start of `text` fit: gallops to a bound, then
// halves the range, so a line costs a few measures of about its own length
// whatever follows it.
std::size_t charactersThatFit(std::u16string_view text, std::int64_t maxWidth,
                              const MeasureText& measure) {
  std::size_t fits = 0;
  std::size_t tooMany = 1;
  while (tooMany <= text.size() && measure(text.substr(0, tooMany)) <= maxWidth) {
    fits = tooMany;
    tooMany *= 2;
  }
  tooMany = std::min(tooMany, text.size() + 1);
  while (tooMany - fits > 1) {
    const std::size_t middle = fits + (tooMany - fits) / 2;
    if (measure(text.substr(0, middle)) <= maxWidth) {
      fits = middle;
    } else {
      tooMany = middle;
    }
  }
  return fits;
}

// Where the next line starts when `fits` characters of `text` fit: after
// the run of blanks at or before that point (blanks that follow it hang on
// the line), else inside the one word too wide to fit.
std::size_t lineCut(std::u16string_view text, std::size_t fits) {
  std::size_t cut = fits;
  if (cut < text.size() && isBlank(text[cut])) {
    while (cut < text.size() && isBlank(text[cut])) ++cut;
    return cut;
  }
  while (cut > 0 && !isBlank(text[cut - 1])) --cut;
  return cut > 0 ? cut : characterCut(text, fits);
}

}  // namespace

std::vector<std::u16string> wrapLine(std::u16string_view line, std::int64_t maxWidth,
                                     const MeasureText& measure) {
  std::vector<std::u16string> lines;
  while (!line.empty()) {
    const std::size_t fits = charactersThatFit(line, maxWidth, measure);
    if (fits >= withoutTrailingBlanks(line).size()) break;
    const std::size_t cut = lineCut(line, fits);
    lines.emplace_back(line.substr(0, cut));
    line.remove_prefix(cut);
  }
  if (!line.empty() || lines.empty()) lines.emplace_back(line);
  return lines;
}

std::int64_t readableWrapWidth(std::int64_t room, const MeasureText& measure) {
  // The lower-case alphabet stands for an average character; running text,
  // with its narrower blanks and punctuation, then comes to about 90
  // characters a line.
  constexpr std::u16string_view kSample = u"abcdefghijklmnopqrstuvwxyz";
  constexpr std::int64_t kReadableCharacters = 80;
  const std::int64_t measureWidth = kReadableCharacters * measure(kSample) / static_cast<std::int64_t>(kSample.size());
  return std::max<std::int64_t>(1, std::min(room, measureWidth));
}

}  // namespace kismo
