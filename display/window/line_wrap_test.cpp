#include "display/window/line_wrap.h"

#include <gtest/gtest.h>

namespace kismo {
namespace {

// Every character 1 pixel wide.
const MeasureText kOnePerCharacter = [](std::u16string_view run) {
  return static_cast<std::int64_t>(run.size());
};

std::u16string joined(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const auto& line : lines) text += line;
  return text;
}

TEST(WrapLine, AReadableMeasureIsEightyAverageLettersOrTheRoomThereIs) {
  const MeasureText eightPerCharacter = [](std::u16string_view run) {
    return static_cast<std::int64_t>(8 * run.size());
  };
  EXPECT_EQ(readableWrapWidth(1274, eightPerCharacter), 640);
  EXPECT_EQ(readableWrapWidth(600, eightPerCharacter), 600);
  EXPECT_EQ(readableWrapWidth(-6, eightPerCharacter), 1);
  // Averages of fractions of a pixel count: 7.5 pixels a character.
  const MeasureText proportional = [](std::u16string_view run) { return static_cast<std::int64_t>(7.5 * run.size()); };
  EXPECT_EQ(readableWrapWidth(1274, proportional), 600);
}

TEST(WrapLine, CutsAfterBlanksAndCutsAWordAloneAnywhere) {
  struct Case {
    std::u16string line;
    std::int64_t width;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {u"fits", 4, {u"fits"}},
      {u"", 4, {u""}},
      {u"one two three", 6, {u"one ", u"two ", u"three"}},
      {u"one two three", 7, {u"one two ", u"three"}},
      // The blanks at a cut stay on the line they end and cost no width.
      {u"ab    cd", 2, {u"ab    ", u"cd"}},
      {u"abcdefgh", 3, {u"abc", u"def", u"gh"}},
      {u"ab abcdefg x", 4, {u"ab ", u"abcd", u"efg ", u"x"}},
      // Too narrow for anything: one character a line.
      {u"abc", 0, {u"a", u"b", u"c"}},
      // A surrogate pair stays whole; unpaired halves are characters alone.
      {u"a\U0001F600b", 2, {u"a", u"\U0001F600", u"b"}},
      {u"\xDC01\xDC02\xDC03", 0, {u"\xDC01", u"\xDC02", u"\xDC03"}},
  };
  for (const auto& c : cases) {
    const auto lines = wrapLine(c.line, c.width, kOnePerCharacter);
    EXPECT_EQ(lines, c.lines) << c.width;
    EXPECT_EQ(joined(lines), c.line);
  }
}

TEST(WrapLine, MeasuresALongWordInFewSteps) {
  const std::u16string word(4600, u'x');
  long measured = 0;
  const auto lines = wrapLine(word, 100, [&](std::u16string_view run) {
    measured += static_cast<long>(run.size());
    return static_cast<std::int64_t>(run.size());
  });
  ASSERT_EQ(lines.size(), 46u);
  EXPECT_EQ(joined(lines), word);
  // Galloping and halving per line, not a measure of every prefix.
  EXPECT_LT(measured, 200000);
}

}  // namespace
}  // namespace kismo
