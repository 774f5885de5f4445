/*
 * Checks cutIntoLabelPieces against expected pieces given as 1-based, inclusive character ranges.
 * textOf builds a text with breaks and blanks at chosen positions, and chars takes the expected
 * pieces out of that same text. The tests cover the edges of the break search, the forced cuts,
 * and a round trip that joins the pieces again.
 */
#include "display/window/label_pieces.h"

#include <gtest/gtest.h>

#include <utility>

namespace kismo {
namespace {

// A text of `length` letters with a CR LF whose CR stands at each of the
// 1-based positions in `lineBreaks` and a blank at each of `blanks`.
std::u16string textOf(std::size_t length, std::vector<std::size_t> lineBreaks,
                      std::vector<std::size_t> blanks = {}) {
  std::u16string text(length, u'x');
  // Cycling letters make a piece that starts a character or two off differ from the expected one;
  // a run of one letter would hide that.
  for (std::size_t i = 0; i < length; ++i) text[i] = u'a' + i % 26;
  for (std::size_t at : blanks) text[at - 1] = u' ';
  // Two characters replace two, so the length holds while the position is below `length`; at
  // `length` itself the text would grow by one.
  for (std::size_t at : lineBreaks) text.replace(at - 1, 2, u"\r\n");
  return text;
}

// Characters `from` to `to` (1-based, inclusive) of `text`.
std::u16string chars(const std::u16string& text, std::size_t from, std::size_t to) {
  return text.substr(from - 1, to - from + 1);
}

TEST(CutIntoLabelPieces, FollowsTheLineBreakRules) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
  };
  const auto shortWithFinalBreak = textOf(2047, {2046});
  const auto breakAt1900 = textOf(2048, {1900});
  const auto breakOnlyEarly = textOf(2048, {1000});
  const auto finalBreak = textOf(2048, {2047});
  const auto longTail = textOf(2500, {1000, 1900});
  // The first cut drops 1900 and 1901 and leaves 599 characters. Their search starts at index 399
  // and finds the CR at index 588, so the last nine characters form a third piece.
  const auto threeLabels = textOf(2500, {1900, 2490});
  // The search in a span of 2048 starts at index 2048 - 200 = 1848, which is position 1849, the
  // earliest CR that counts.
  const auto breakAt1849 = textOf(2048, {1849});
  // After the cut at the blank, the CR is at index 147 of an 800-character tail searched from
  // index 600, so this break stays inside the last piece.
  const auto breakAt1848 = textOf(2500, {1848}, {1700});
  const Case cases[] = {
      {"shorter than the limit stays whole", shortWithFinalBreak, {{1, 2047}}},
      {"a break in the last 200 cuts there", breakAt1900, {{1, 1899}, {1902, 2048}}},
      {"a break before 1849 does not count", breakOnlyEarly, {{1, 2048}}},
      {"a final CR LF is dropped", finalBreak, {{1, 2046}}},
      {"a tail without breaks is one piece", longTail, {{1, 1899}, {1902, 2500}}},
      {"the last span is cut once more", threeLabels, {{1, 1899}, {1902, 2489}, {2492, 2500}}},
      {"a break at 1849 counts", breakAt1849, {{1, 1848}, {1851, 2048}}},
      {"a break at 1848 does not: cut after the blank", breakAt1848, {{1, 1700}, {1701, 2500}}},
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> expected;
    for (auto [from, to] : c.pieces) expected.push_back(chars(c.text, from, to));
    EXPECT_EQ(cutIntoLabelPieces(c.text), expected) << c.name;
  }
}

TEST(CutIntoLabelPieces, CutsAFullSpanWithoutBreaksAfterItsLastBlankElseAfterItsEnd) {
  const auto blanks = textOf(3000, {}, {700, 1500});
  EXPECT_EQ(cutIntoLabelPieces(blanks),
            (std::vector<std::u16string>{chars(blanks, 1, 1500), chars(blanks, 1501, 3000)}));

  const auto solid = textOf(5000, {});
  EXPECT_EQ(cutIntoLabelPieces(solid),
            (std::vector<std::u16string>{chars(solid, 1, 2048), chars(solid, 2049, 4096),
                                         chars(solid, 4097, 5000)}));

  auto emoji = textOf(3000, {});
  // The high half would be the first span's last character, so the cut steps back to 2047 and the
  // pair opens the next piece.
  emoji.replace(2047, 2, u"\xD83D\xDE00");  // a pair at 2048 and 2049
  EXPECT_EQ(cutIntoLabelPieces(emoji),
            (std::vector<std::u16string>{chars(emoji, 1, 2047), chars(emoji, 2048, 3000)}));
}

TEST(CutIntoLabelPieces, LosesAndRepeatsNothingButTheDroppedBreaks) {
  std::u16string text;
  // A line has at most 36 + 100 letters, so each full span has a CR LF within its last 200
  // characters and no forced cut occurs. Some lines are empty, which puts two breaks side by side.
  for (int line = 0; line < 400; ++line) text += textOf(line % 37 + (line % 5 ? 0 : 100), {}) + u"\r\n";
  std::u16string joined;
  for (const auto& piece : cutIntoLabelPieces(text)) {
    EXPECT_LE(piece.size(), kLabelPieceLimit);
    joined += piece + u"\r\n";
  }
  // Adding one CR LF per piece restores the text only because each piece, the last included, ended
  // at a dropped break.
  EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace kismo
