// The timer, the countdown, the information text and the colours.
#include <gtest/gtest.h>

#include "display/window/exit_countdown.h"
#include "display/window/information_text.h"
#include "display/window/ole_colour.h"
#include "display/window/tick_timer.h"

namespace kismo {
namespace {

// The first n ticks must return false and the one after them true, so a count of 0 closes on the
// very first tick.
TEST(ExitCountdown, ACountdownOfNClosesOnTickNPlusOne) {
  for (std::int32_t n : {0, 1, 6}) {
    ExitCountdown countdown;
    countdown.setTicksLeft(n);
    for (std::int32_t tick = 1; tick <= n; ++tick) EXPECT_FALSE(countdown.tick()) << n;
    EXPECT_TRUE(countdown.tick()) << n;
  }
  // Taking one from INT32_MIN would overflow a signed integer; a negative count has to close at
  // once instead.
  ExitCountdown negative;
  negative.setTicksLeft(INT32_MIN);
  EXPECT_TRUE(negative.tick());
}

TEST(TickTimer, TicksEverySecondAndASecondAfterAStall) {
  using std::chrono::milliseconds;
  // Times are built from a fixed point and passed in, so the test neither sleeps nor reads a
  // clock.
  const TickTimer::Clock::time_point start{};
  TickTimer timer;
  EXPECT_EQ(timer.millisecondsLeft(start), -1);  // off: wait for input alone
  timer.start(start);
  EXPECT_EQ(timer.millisecondsLeft(start + milliseconds(400)), 600);
  // 0.6 ms are left here. Rounded down they would give 0, and the loop would wake before the tick
  // is due.
  EXPECT_EQ(timer.millisecondsLeft(start + std::chrono::microseconds(999'400)), 1);  // never wakes early
  EXPECT_FALSE(timer.takeTick(start + milliseconds(999)));
  EXPECT_TRUE(timer.takeTick(start + milliseconds(1000)));
  EXPECT_FALSE(timer.takeTick(start + milliseconds(1000)));
  // The tick due at 2000 ms is taken at 5500. One interval more gives 3000, still past, so the
  // next is set to 6500: nothing is due at 6000, and 1000 ms are left at 5500.
  EXPECT_TRUE(timer.takeTick(start + milliseconds(5500)));  // one tick for the stall
  EXPECT_FALSE(timer.takeTick(start + milliseconds(6000)));
  EXPECT_EQ(timer.millisecondsLeft(start + milliseconds(5500)), 1000);
  timer.stop();
  EXPECT_FALSE(timer.takeTick(start + milliseconds(9000)));
}

TEST(InformationText, HasFourLinesStartingWithTheVersion) {
  const std::u16string text = informationText();
  EXPECT_EQ(text.rfind(u"Kismo Version 1.1.0\r\n", 0), 0u);
  std::size_t lines = 1;
  // Counts separators from a start of 1, as the last line has none after it; at + 2 steps over the
  // CR LF just found.
  for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 4u);
  EXPECT_NE(text.find(u"2026"), std::u16string::npos);
  EXPECT_NE(text.find(u"MIT License"), std::u16string::npos);  // as LICENSE grants
  EXPECT_EQ(text.find(u"://"), std::u16string::npos);         // no address that leads nowhere
  EXPECT_EQ(text.find(u"All rights reserved"), std::u16string::npos);
}

// The low byte is red, so 0x00FF8000 reads as red 0, green 0x80, blue 0xFF. The last three cases
// name no colour: index 25 is the table's empty entry, 31 is one past its end, and 0xFFFFFFFF
// gives an index far beyond it.
TEST(ResolveOleColour, MapsSystemColoursToRolesOrClassicColoursAndReadsBgr) {
  struct Case {
    std::uint32_t ole;
    std::optional<WindowColour> colour;
  };
  const Case cases[] = {
      {0x80000012, PaletteRole::kButtonText},
      {0x8000000F, PaletteRole::kButton},
      {0x80000008, PaletteRole::kText},
      {0x80000018, PaletteRole::kToolTipBase},
      {0x80000001, Rgb{0x00, 0x80, 0x80}},
      {0x000000FF, Rgb{0xFF, 0x00, 0x00}},
      {0x00FF8000, Rgb{0x00, 0x80, 0xFF}},
      {0x00000000, Rgb{0, 0, 0}},
      {0x80000019, std::nullopt},
      {0x8000001F, std::nullopt},
      {0xFFFFFFFF, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveOleColour(static_cast<std::int32_t>(c.ole)), c.colour) << std::hex << c.ole;
  }
}

}  // namespace
}  // namespace kismo
