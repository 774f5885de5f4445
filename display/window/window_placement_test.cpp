#include "display/window/window_placement.h"

#include <gtest/gtest.h>

#include "display/window/fake_fortune_form.h"
#include "testing/scripted_random.h"

namespace kismo {
namespace {

using testing::FakeFortuneForm;
using testing::FakeFortuneScreen;
using testing::ScriptedRandom;

TEST(PlacementModeFor, MatchesTheTwoModesInAnyCaseAndNothingElse) {
  const std::pair<std::u16string, PlacementMode> cases[] = {
      {u"CENTER", PlacementMode::kCenter}, {u"center", PlacementMode::kCenter},
      {u"Center", PlacementMode::kCenter}, {u"AppBar", PlacementMode::kAppBar},
      {u"APPBAR", PlacementMode::kAppBar}, {u"", PlacementMode::kRandom},
      {u" CENTER", PlacementMode::kRandom}, {u"APPBAR ", PlacementMode::kRandom},
      {u"Centre", PlacementMode::kRandom}, {u"random", PlacementMode::kRandom},
  };
  for (const auto& [text, mode] : cases) {
    EXPECT_EQ(placementModeFor(text), mode) << std::string(text.begin(), text.end());
  }
}

// A 3000 x 1500 twip form (200 x 100 pixels) on the 640 x 480 screen.
TEST(PlacementFor, PutsTheFormAgainstTheTaskbarsInnerEdgeCentredAlongIt) {
  struct Case {
    const char* side;
    PixelRect bar;
    double leftPixels, topPixels;
  };
  const Case cases[] = {
      {"bottom", {-2, 450, 642, 482}, 220, 350},  // bottom edge at row 450
      {"bottom, top 0", {0, 0, 640, 480}, 220, -100},
      {"zeroed query", {0, 0, 0, 0}, 220, -100},
      {"top", {-2, -2, 642, 30}, 220, 30},
      {"left", {-2, -2, 60, 482}, 60, 190},
      {"right", {580, -2, 642, 482}, 380, 190},  // right edge at column 580
  };
  for (const auto& c : cases) {
    FakeFortuneScreen screen;
    screen.taskbar = c.bar;
    ScriptedRandom random(std::deque<double>{0.125});
    const TwipPoint at = placementFor(PlacementMode::kAppBar, 3000, 1500, screen, random);
    EXPECT_DOUBLE_EQ(at.left, c.leftPixels * 15) << c.side;
    EXPECT_DOUBLE_EQ(at.top, c.topPixels * 15) << c.side;
    EXPECT_EQ(random.next(), 0.125) << c.side;  // the panel's side draws no number
  }
}

TEST(PlacementFor, CentresAndDrawsRandomPlacesWithoutClamping) {
  FakeFortuneScreen screen;  // 9600 x 7200 twips
  ScriptedRandom random({0.25, 0.5, 0.0, 0.999});

  TwipPoint at = placementFor(PlacementMode::kCenter, 3001, 1500, screen, random);
  EXPECT_DOUBLE_EQ(at.left, 3299.5);
  EXPECT_DOUBLE_EQ(at.top, 2850);
  at = placementFor(PlacementMode::kCenter, 12000, 9000, screen, random);
  EXPECT_DOUBLE_EQ(at.left, -1200);
  EXPECT_DOUBLE_EQ(at.top, -900);

  at = placementFor(PlacementMode::kRandom, 3000, 1500, screen, random);  // left first
  EXPECT_DOUBLE_EQ(at.left, 6600 * 0.25);
  EXPECT_DOUBLE_EQ(at.top, 5700 * 0.5);
  at = placementFor(PlacementMode::kRandom, 12000, 1500, screen, random);
  EXPECT_DOUBLE_EQ(at.left, 0);
  EXPECT_DOUBLE_EQ(at.top, 5700 * 0.999);
  EXPECT_EQ(screen.taskbarQueries, 0);
}

TEST(PlaceFortuneWindow, MovesThenRaisesIntoTheTopmostBandThenShows) {
  FakeFortuneForm form;
  form.outerWidth = 3000;
  form.outerHeight = 1500;
  FakeFortuneScreen screen;
  ScriptedRandom random;
  placeFortuneWindow(form, screen, u"appbar", random);
  EXPECT_EQ(form.calls, (std::vector<std::string>{"move", "topmost", "show"}));
  EXPECT_DOUBLE_EQ(form.left, 3300);
  EXPECT_DOUBLE_EQ(form.top, 5250);
  EXPECT_EQ(screen.taskbarQueries, 1);
}

}  // namespace
}  // namespace kismo
