/*
 * Checks the text conversions and the countdown length through tables of inputs and expected
 * results. An expected std::nullopt means that the text must be refused, not replaced by a
 * default. The inputs sit close to the edges of each rule: halves, the ends of the ranges and
 * almost correct spellings.
 */
#include "display/settings/value_conversion.h"

#include <gtest/gtest.h>

#include "display/cycle/fortune_cycle.h"

namespace kismo {
namespace {

// -32768.5 passes because the half goes to the even -32768, whereas 32767.5 goes to the even
// 32768, one past the top.
TEST(ValueConversionTest, IntegerRoundsHalfToEvenWithinRange) {
  const struct {
    std::u16string_view text;
    std::optional<std::int16_t> expected;
  } cases[] = {
      {u"160", 160},      {u" 7 ", 7},          {u"+12", 12},        {u"6.5", 6},
      {u"7.5", 8},        {u"-2.5", -2},        {u"1e3", 1000},      {u".5", 0},
      {u"-32768", -32768}, {u"32767.4", 32767}, {u"-32768.5", -32768},
      {u"32767.5", std::nullopt},  // rounds to 32768
      {u"40000", std::nullopt},    {u"1e400", std::nullopt}, {u"99999999999999999999999", std::nullopt},
      {u"", std::nullopt},         {u"abc", std::nullopt},   {u"12abc", std::nullopt},
      {u"inf", std::nullopt},      {u"nan", std::nullopt},   {u"0x10", std::nullopt},
      {u".", std::nullopt},        {u"1e", std::nullopt},    {u"- 1", std::nullopt},
  };
  for (const auto& c : cases) {
    // The text is copied to a narrow string so that a failed case is named in the test's output;
    // the inputs are plain ASCII.
    EXPECT_EQ(toInteger(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

// Words other than True and False are refused, so "yes" gives nothing and is not taken as false.
TEST(ValueConversionTest, BooleanIsNumberOrTrueFalseInAnyCase) {
  const struct {
    std::u16string_view text;
    std::optional<bool> expected;
  } cases[] = {
      {u"1", true},     {u"0", false},   {u"-1", true},        {u"0.0", false},
      {u"0.4", true},   {u"True", true}, {u"false", false},    {u"TRUE", true},
      {u"yes", std::nullopt},            {u"", std::nullopt},  {u"1 0", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toBoolean(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

// 4294967295 is refused although &HFFFFFFFF is accepted: decimal texts must fit the signed range,
// while hexadecimal ones supply bare bits.
TEST(ValueConversionTest, ColourIsHexWithBitsAsTheyAreOrDecimal) {
  const struct {
    std::u16string_view text;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {u"&H80000012", static_cast<std::int32_t>(0x80000012u)},
      {u"&H8000000F", static_cast<std::int32_t>(0x8000000Fu)},
      {u"&HFFFFFFFF", -1},
      {u"&H000000FF", 255},
      {u"&hff", 255},
      {u"255", 255},
      {u"-1", -1},
      {u"2147483647", 2147483647},
      {u"&H", std::nullopt},          // an INI colour key present but empty
      {u"&H123456789", std::nullopt}, // more than eight digits
      {u"&HXYZ", std::nullopt},
      {u"#102030", 0x302010},   // red lowest, as the other forms
      {u"#FFa500", 0x00A5FF},
      {u"#f00", 0x0000FF},
      {u"#1234", std::nullopt},
      {u"#12345G", std::nullopt},
      {u"#", std::nullopt},
      {u"4294967295", std::nullopt},
      {u"red", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toColourNumber(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(ValueConversionTest, CountdownIsLengthOverTwentyRoundedButAtLeastSix) {
  const struct {
    std::int32_t length;
    std::int32_t ticks;
  } cases[] = {{0, 6},   {120, 6},  {125, 6},  {130, 6},   {140, 7},     {150, 8},
               {250, 12}, {270, 14}, {-500, 6}, {32767, 1638}};
  for (const auto& c : cases) EXPECT_EQ(autoExitTicks(c.length), c.ticks) << c.length;
}

}  // namespace
}  // namespace kismo
