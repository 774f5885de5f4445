// Fuzzes the cutting of a fortune into label pieces. Whatever the text, no
// piece is longer than a label holds, a short text stays whole, the pieces
// put back together with the dropped line breaks give the text exactly, no
// cut falls inside a surrogate pair, and a piece only ends early at a line
// break or after a blank.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "display/window/label_pieces.h"
#include "testing/fuzz_check.h"

namespace {

using kismo::kLabelPieceLimit;

// The longest text a window is given: a fortune's length is a 16-bit count.
constexpr auto kLongestText = static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max());

// Short inputs make long texts: each byte is a line break, a blank, a
// surrogate pair, half of one, a run of letters or one letter.
std::u16string textFrom(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i < size && text.size() < kLongestText; ++i) {
    const std::uint8_t byte = data[i];
    switch (byte % 8) {
      case 0: text += u"\r\n"; break;
      case 1: text += u' '; break;
      case 2: text += u"\U0001F600"; break;
      case 3: text += static_cast<char16_t>(0xD800 + byte); break;
      case 4: text.append(static_cast<std::size_t>(byte >> 3) * 16, u'x'); break;
      case 5: text += u'\r'; break;
      default: text += static_cast<char16_t>(u'a' + byte % 26); break;
    }
  }
  return text;
}

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A cut that drops no line break ends a piece early only after a blank, or
// at a full piece, and never between the halves of a surrogate pair.
bool isForcedCut(const std::u16string& text, const std::u16string& piece, std::size_t end) {
  if (piece.empty() || end == text.size()) return false;
  if (piece.back() != u' ' && piece.size() < kLabelPieceLimit - 1) return false;
  return !(isHigh(text[end - 1]) && isLow(text[end]));
}

// True when the pieces from `index` on, put back at `position`, give the
// rest of the text, with each cut either dropping a CR LF or being a forced
// cut. Both readings are tried where the text allows both.
bool reassembles(const std::u16string& text, const std::vector<std::u16string>& pieces, std::size_t index,
                 std::size_t position) {
  if (index == pieces.size()) return position == text.size();
  const std::u16string& piece = pieces[index];
  if (text.compare(position, piece.size(), piece) != 0) return false;
  const std::size_t end = position + piece.size();
  if (text.compare(end, 2, u"\r\n") == 0 && reassembles(text, pieces, index + 1, end + 2)) return true;
  if (index + 1 == pieces.size()) return end == text.size();
  return isForcedCut(text, piece, end) && reassembles(text, pieces, index + 1, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = textFrom(data, size);
  const auto pieces = kismo::cutIntoLabelPieces(text);

  FUZZ_CHECK(!pieces.empty());
  if (text.size() < kLabelPieceLimit) {
    FUZZ_CHECK(pieces.size() == 1 && pieces[0] == text);
    return 0;
  }
  FUZZ_CHECK(pieces.size() <= text.size());
  for (const auto& piece : pieces) FUZZ_CHECK(piece.size() <= kLabelPieceLimit);
  FUZZ_CHECK(reassembles(text, pieces, 0, 0));
  return 0;
}
