/*
 * Checks each step from position text to pixel rectangle on one small screen, with random numbers
 * scripted so that every place is known beforehand. The corner tests compare twips, where
 * fractions survive, and the last test compares pixels. Forms larger than the screen are included
 * to hold the rule that nothing is clamped onto it.
 */
#include "display/window/window_placement.h"

#include <gtest/gtest.h>

#include "testing/scripted_random.h"

namespace kismo {
namespace {

using testing::ScriptedRandom;

// A 640 x 480 pixel screen at 15 twips per pixel, with a 30 pixel panel at
// the bottom.
ScreenInfo screenWith(std::optional<Panel> panel = std::nullopt, PixelRect workArea = {0, 0, 640, 450}) {
  return {{0, 0, 640, 480}, workArea, panel, 96, std::nullopt};
}

// The match covers the whole text: a blank on either side or another spelling falls through to the
// random mode, just as the empty text does.
TEST(PlacementModeFor, MatchesTheTwoModesInAnyCaseAndNothingElse) {
  const std::pair<std::u16string, PlacementMode> cases[] = {
      {u"CENTER", PlacementMode::kCenter}, {u"center", PlacementMode::kCenter},
      {u"Center", PlacementMode::kCenter}, {u"AppBar", PlacementMode::kAppBar},
      {u"APPBAR", PlacementMode::kAppBar}, {u"", PlacementMode::kRandom},
      {u" CENTER", PlacementMode::kRandom}, {u"APPBAR ", PlacementMode::kRandom},
      {u"Centre", PlacementMode::kRandom}, {u"random", PlacementMode::kRandom},
  };
  for (const auto& [text, mode] : cases) {
    // The texts are plain ASCII, so copying them character by character into a narrow string is
    // enough for the failure message.
    EXPECT_EQ(placementModeFor(text), mode) << std::string(text.begin(), text.end());
  }
}

TEST(PanelOfWorkArea, ReadsThePanelFromTheReservedEdge) {
  const PixelRect screen{0, 0, 640, 480};
  struct Case {
    const char* name;
    PixelRect available;
    Panel panel;
  };
  const Case cases[] = {
      {"bottom panel", {0, 0, 640, 450}, {PanelEdge::kBottom, 450}},
      {"top panel", {0, 30, 640, 480}, {PanelEdge::kTop, 30}},
      {"left panel", {60, 0, 640, 480}, {PanelEdge::kLeft, 60}},
      {"right panel", {0, 0, 580, 480}, {PanelEdge::kRight, 580}},
      {"top and bottom: bottom wins", {0, 30, 640, 450}, {PanelEdge::kBottom, 450}},
      {"no panel: against the bottom edge", {0, 0, 640, 480}, {PanelEdge::kBottom, 480}},
  };
  for (const auto& c : cases) EXPECT_EQ(panelOfWorkArea(screen, c.available), c.panel) << c.name;
}

// A 3000 x 1500 twip form (200 x 100 pixels) on the 640 x 480 screen.
TEST(PlacementFor, PutsTheFormAgainstThePanelsInnerEdgeCentredAlongIt) {
  struct Case {
    const char* side;
    Panel panel;
    double leftPixels, topPixels;
  };
  // Centred places come from the free space: (640 - 200) / 2 = 220 across and (480 - 100) / 2 =
  // 190 down. A bottom panel with its inner edge at row 0 puts the form at -100, wholly above the
  // screen.
  const Case cases[] = {
      {"bottom", {PanelEdge::kBottom, 450}, 220, 350},  // bottom edge at row 450
      {"bottom at the screen's top", {PanelEdge::kBottom, 0}, 220, -100},
      {"top", {PanelEdge::kTop, 30}, 220, 30},
      {"left", {PanelEdge::kLeft, 60}, 60, 190},
      {"right", {PanelEdge::kRight, 580}, 380, 190},  // right edge at column 580
  };
  for (const auto& c : cases) {
    ScriptedRandom random(std::deque<double>{0.125});
    const TwipPoint at = placementFor(PlacementMode::kAppBar, 3000, 1500, screenWith(c.panel), random);
    EXPECT_DOUBLE_EQ(at.left, c.leftPixels * 15) << c.side;
    EXPECT_DOUBLE_EQ(at.top, c.topPixels * 15) << c.side;
    EXPECT_EQ(random.next(), 0.125) << c.side;  // the panel's side draws no number
  }
  // A platform that does not know its panel: the work area shows it.
  ScriptedRandom random;
  // Only the right edge is reserved, at column 580, so the form's left is 580 - 200 = 380.
  const TwipPoint at = placementFor(PlacementMode::kAppBar, 3000, 1500, screenWith(std::nullopt, {0, 0, 580, 480}), random);
  EXPECT_DOUBLE_EQ(at.left, 380 * 15);
  EXPECT_DOUBLE_EQ(at.top, 190 * 15);
}

TEST(PlacementFor, CentresAndDrawsRandomPlacesWithoutClamping) {
  const ScreenInfo screen = screenWith();  // 9600 x 7200 twips
  ScriptedRandom random({0.25, 0.5, 0.0, 0.999});

  // (9600 - 3001) / 2 leaves half a twip, which must not be rounded away here.
  TwipPoint at = placementFor(PlacementMode::kCenter, 3001, 1500, screen, random);
  EXPECT_DOUBLE_EQ(at.left, 3299.5);
  EXPECT_DOUBLE_EQ(at.top, 2850);
  // A form 2400 twips wider than the screen sticks out 1200 on each side.
  at = placementFor(PlacementMode::kCenter, 12000, 9000, screen, random);
  EXPECT_DOUBLE_EQ(at.left, -1200);
  EXPECT_DOUBLE_EQ(at.top, -900);

  // The free space is 9600 - 3000 = 6600 across and 7200 - 1500 = 5700 down. Exchanged draws would
  // swap 0.25 and 0.5 and fail both checks.
  at = placementFor(PlacementMode::kRandom, 3000, 1500, screen, random);  // left first
  EXPECT_DOUBLE_EQ(at.left, 6600 * 0.25);
  EXPECT_DOUBLE_EQ(at.top, 5700 * 0.5);
  at = placementFor(PlacementMode::kRandom, 12000, 1500, screen, random);
  EXPECT_DOUBLE_EQ(at.left, 0);
  EXPECT_DOUBLE_EQ(at.top, 5700 * 0.999);
}

TEST(OuterRectOf, TurnsTwipsIntoWholePixelsOnce) {
  EXPECT_EQ(outerRectOf({3300, 5250}, {3000, 1500}, 15), (PixelRect{220, 350, 420, 450}));
  // 3299.5 / 15 rounds to 220 and -7.4 / 15 to 0. The width of 3001 gives 200 pixels, so the right
  // edge is 420, while the height of 0 is raised to 1.
  EXPECT_EQ(outerRectOf({3299.5, -7.4}, {3001, 0}, 15), (PixelRect{220, 0, 420, 1}));  // at least a pixel
}

}  // namespace
}  // namespace kismo
