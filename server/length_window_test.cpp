/*
 * Checks the three steps from written values to a length window: clamping the limit, recognising
 * the preference, and combining the two, with values on both sides of each boundary.
 */
#include "server/length_window.h"

#include <gtest/gtest.h>

namespace kismo {
namespace {

TEST(LengthWindow, LimitsBelowTwelveBecomeTwelveAndAboveAnIntegerOverflow) {
  // The smallest 32-bit number is written as -2147483647 - 1, since 2147483648 does not fit an
  // int.
  const std::pair<std::int32_t, std::optional<std::int16_t>> cases[] = {
      {5, 12}, {0, 12}, {-1, 12}, {-2147483647 - 1, 12}, {12, 12},
      {13, 13}, {32767, 32767}, {32768, std::nullopt}, {2147483647, std::nullopt}};
  for (const auto& [value, limit] : cases) EXPECT_EQ(limitFrom(value), limit) << value;
}

TEST(LengthWindow, OnlyExactShortOrLongInAnyCaseSetAPreference) {
  const std::pair<std::u16string_view, std::int16_t> cases[] = {
      {u"SHORT", kPreferShort}, {u"short", kPreferShort}, {u"ShOrT", kPreferShort}, {u"LONG", kPreferLong},
      {u"long", kPreferLong},   {u" SHORT", kNoPreference}, {u"SHORT ", kNoPreference}, {u"", kNoPreference},
      {u"medium", kNoPreference}};
  for (const auto& [text, mode] : cases) EXPECT_EQ(preferedModeFrom(text), mode);
}

TEST(LengthWindow, PreferenceAndLimitGiveTheWindow) {
  const struct {
    std::int16_t mode, limit, min, max;
  } cases[] = {{kNoPreference, 160, 0, 32767}, {kPreferShort, 160, 0, 160}, {kPreferLong, 160, 160, 32767},
               {kPreferShort, 100, 0, 100},    {kPreferLong, 100, 100, 32767}, {kPreferLong, 32767, 32767, 32767}};
  for (const auto& c : cases) {
    const auto window = SetLengthBounds(c.mode, c.limit);
    EXPECT_EQ(window.iMinLen, c.min);
    EXPECT_EQ(window.iMaxLen, c.max);
  }
  // With a limit of 160, a length of 159 is short and 160 is long, so the two windows meet without
  // overlap or gap.
  const LengthWindow shortOnes = SetLengthBounds(kPreferShort, 160);
  EXPECT_TRUE(shortOnes.contains(159));
  EXPECT_FALSE(shortOnes.contains(160));
  const LengthWindow longOnes = SetLengthBounds(kPreferLong, 160);
  EXPECT_TRUE(longOnes.contains(160));
  EXPECT_FALSE(longOnes.contains(159));
  // Both bounds are 32767 here, which leaves an empty window that not even that length fits.
  EXPECT_FALSE(SetLengthBounds(kPreferLong, 32767).contains(32767));
}

}  // namespace
}  // namespace kismo
