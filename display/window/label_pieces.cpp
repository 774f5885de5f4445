#include "display/window/label_pieces.h"

#include <algorithm>

namespace kismo {
namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Index of the last CR LF in `span` whose CR lies at `from` or later. Only
// that tail is searched, so a span without line breaks costs its reach, not
// its whole length.
std::size_t lastLineBreakFrom(std::u16string_view span, std::size_t from) {
  const std::size_t at = span.substr(from).rfind(kCrLf);
  return at != std::u16string_view::npos ? from + at : std::u16string_view::npos;
}

// Where a full span without a usable line break ends: after its last blank,
// else after its last character unless that splits a surrogate pair.
std::size_t forcedCutLength(std::u16string_view span) {
  const std::size_t blank = span.rfind(u' ');
  if (blank != std::u16string_view::npos) return blank + 1;
  return isHighSurrogate(span.back()) && span.size() > 1 ? span.size() - 1 : span.size();
}

}  // namespace

std::vector<std::u16string> cutIntoLabelPieces(std::u16string_view text) {
  if (text.size() < kLabelPieceLimit) return {std::u16string(text)};

  std::vector<std::u16string> pieces;
  std::u16string_view remaining = text;
  while (!remaining.empty()) {
    const std::u16string_view span = remaining.substr(0, kLabelPieceLimit);
    const std::size_t searchFrom = span.size() - std::min(span.size(), kLineBreakReach);
    const std::size_t lineBreak = lastLineBreakFrom(span, searchFrom);
    if (lineBreak != std::u16string_view::npos) {
      pieces.emplace_back(span.substr(0, lineBreak));
      remaining.remove_prefix(lineBreak + kCrLf.size());
    } else if (span.size() == remaining.size()) {
      pieces.emplace_back(span);
      remaining = {};
    } else {
      const std::size_t length = forcedCutLength(span);
      pieces.emplace_back(span.substr(0, length));
      remaining.remove_prefix(length);
    }
  }
  return pieces;
}

}  // namespace kismo
