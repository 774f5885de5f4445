/*
 * Checks the placement arithmetic with plain rectangles, so no compositor or X server has to run.
 * The tests are mostly tables of inputs and expected results run through one loop, and a new case
 * is usually one more row. Where layout area and work area are passed as the same rectangle, the
 * compositor knows of all panels; where the layout area is the whole screen, the difference has to
 * show up as margins.
 */
#include "display/wayland/layer_anchoring.h"

#include <gtest/gtest.h>

namespace kismo {
namespace {

TEST(PanelEdge, NamesInAnyCaseAndBottomOtherwise) {
  const struct {
    const char* text;
    PanelEdge edge;
  } cases[] = {
      {"top", PanelEdge::kTop},       {"TOP", PanelEdge::kTop},
      {"Left", PanelEdge::kLeft},     {"right", PanelEdge::kRight},
      {"bottom", PanelEdge::kBottom}, {"", PanelEdge::kBottom},
      {" top", PanelEdge::kBottom},   {"north", PanelEdge::kBottom},
  };
  // The text is printed in quotes on failure, so that the empty and the space-led case can be told
  // apart in the output.
  for (const auto& c : cases) EXPECT_EQ(panelEdgeFor(c.text), c.edge) << '"' << c.text << '"';
}

TEST(OutputChoice, TheOutputOfTheSizeTheCompositorGaveElseTheFirst) {
  // The sizes are pixels while the lookups use surface units: the second output, at scale 2, is
  // found as 1280 x 720. It shares its 1280 width with the third, so both dimensions must be
  // compared to tell them apart.
  const std::vector<OutputInfo> outputs{{1024, 768, 1}, {2560, 1440, 2}, {1280, 800, 1}};
  EXPECT_EQ(outputOfSize(outputs, 1280, 720), (OutputInfo{2560, 1440, 2}));  // in surface units
  EXPECT_EQ(outputOfSize(outputs, 1280, 800), (OutputInfo{1280, 800, 1}));
  EXPECT_EQ(outputOfSize(outputs, 1024, 768), (OutputInfo{1024, 768, 1}));
  EXPECT_EQ(outputOfSize(outputs, 800, 600), (OutputInfo{1024, 768, 1}));    // none of that size
  EXPECT_EQ(outputOfSize({}, 800, 600), OutputInfo{});
}

TEST(LayerAnchoring, AgainstThePanelAnchorsItsEdgeAloneAndCentredNothing) {
  // Neither anchor kind tested here reads this rectangle; only a form at a position does.
  const PixelRect outer{100, 200, 300, 260};
  const PixelRect area{0, 0, 1024, 740};
  const struct {
    PanelEdge edge;
    std::uint32_t anchor;
  } cases[] = {
      {PanelEdge::kBottom, kAnchorBottom},
      {PanelEdge::kTop, kAnchorTop},
      {PanelEdge::kLeft, kAnchorLeft},
      {PanelEdge::kRight, kAnchorRight},
  };
  for (const auto& c : cases) {
    // Passing the same area twice leaves no gap between work and layout area, so all margins must
    // be zero and a centred form keeps no anchor.
    EXPECT_EQ(anchoringFor(FormAnchor::kAgainstPanel, c.edge, outer, area, area),
              (LayerAnchoring{c.anchor, 0, 0, 0, 0}));
  }
  EXPECT_EQ(anchoringFor(FormAnchor::kCentred, PanelEdge::kBottom, outer, area, area), LayerAnchoring{});
}

TEST(LayerAnchoring, APositionBecomesTopLeftMarginsKeptInsideTheWorkArea) {
  // The area also serves as the layout area, so margins count from its top at 30: a form at top
  // 200 gets 170. The form past the corner is 200 x 100, so it moves to left 1024 - 200 = 824 and
  // top 768 - 100 = 668, which is a margin of 638.
  const PixelRect area{0, 30, 1024, 768};  // a 30-pixel panel on top
  const struct {
    PixelRect outer;
    std::int32_t marginLeft;
    std::int32_t marginTop;
  } cases[] = {
      {{100, 200, 300, 260}, 100, 170},   // inside: as computed
      {{-50, 10, 150, 70}, 0, 0},         // over the left edge and the panel
      {{900, 700, 1100, 800}, 824, 638},  // past the right and bottom edges
      {{-10, 0, 2000, 900}, 0, 0},        // larger than the area: its corner
  };
  for (const auto& c : cases) {
    const LayerAnchoring anchoring =
        anchoringFor(FormAnchor::kAtPosition, PanelEdge::kTop, c.outer, area, area);
    EXPECT_EQ(anchoring.anchor, kAnchorTop | kAnchorLeft);
    EXPECT_EQ(anchoring.marginLeft, c.marginLeft);
    EXPECT_EQ(anchoring.marginTop, c.marginTop);
    EXPECT_EQ(anchoring.marginRight, 0);
    EXPECT_EQ(anchoring.marginBottom, 0);
  }
}

// A desktop whose panels the compositor does not know of (the layout area
// is the whole screen): the margins keep the form off those panels.
TEST(LayerAnchoring, PanelsUnknownToTheCompositorBecomeMargins) {
  const PixelRect screen{0, 0, 1280, 800};
  const PixelRect outer{500, 700, 700, 756};
  const struct {
    PanelEdge edge;
    PixelRect workArea;
    // The initialisers follow the field order: anchor, then top, right, bottom and left margin.
    // The bottom row's 44 is 800 - 756, and the right row's 60 is 1280 - 1220.
    LayerAnchoring anchoring;
  } cases[] = {
      {PanelEdge::kBottom, {0, 0, 1280, 756}, {kAnchorBottom, 0, 0, 44, 0}},
      {PanelEdge::kTop, {0, 44, 1280, 800}, {kAnchorTop, 44, 0, 0, 0}},
      {PanelEdge::kLeft, {60, 0, 1280, 800}, {kAnchorLeft, 0, 0, 0, 60}},
      {PanelEdge::kRight, {0, 0, 1220, 800}, {kAnchorRight, 0, 60, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(anchoringFor(FormAnchor::kAgainstPanel, c.edge, outer, c.workArea, screen), c.anchoring);
  }
  // Centred and at a position: where the program put it, kept off the panel.
  const PixelRect workArea{0, 0, 1280, 756};
  // The work area is shorter than the screen, so the centred form is anchored top and left, at the
  // place given in its rectangle.
  EXPECT_EQ(anchoringFor(FormAnchor::kCentred, PanelEdge::kBottom, {540, 350, 740, 406}, workArea, screen),
            (LayerAnchoring{kAnchorTop | kAnchorLeft, 350, 0, 0, 540}));
  // The form ends at 756, exactly where the work area ends, so it is not moved.
  EXPECT_EQ(anchoringFor(FormAnchor::kAtPosition, PanelEdge::kBottom, outer, workArea, screen),
            (LayerAnchoring{kAnchorTop | kAnchorLeft, 700, 0, 0, 500}));
  // This form is 40 high and starts below the work area, so it moves up to 756 - 40 = 716.
  EXPECT_EQ(anchoringFor(FormAnchor::kAtPosition, PanelEdge::kBottom, {500, 760, 700, 800}, workArea, screen),
            (LayerAnchoring{kAnchorTop | kAnchorLeft, 716, 0, 0, 500}));
}

TEST(LayerAnchoring, ThePanelEdgeIsWhereTheWorkAreaLeavesTheWidestStrip) {
  const PixelRect screen{0, 0, 1280, 800};
  const struct {
    PixelRect workArea;
    PanelEdge edge;
  } cases[] = {
      {{0, 0, 1280, 756}, PanelEdge::kBottom}, {{0, 44, 1280, 800}, PanelEdge::kTop},
      {{60, 0, 1280, 800}, PanelEdge::kLeft},  {{0, 0, 1220, 800}, PanelEdge::kRight},
      {{30, 0, 1280, 756}, PanelEdge::kBottom},  // two panels: the wider
      {screen, PanelEdge::kRight},               // none: as told
  };
  // The fallback is the right edge, which the row without a panel must return. In the row with two
  // panels the strips are 44 at the bottom and 30 at the left, so the bottom wins.
  for (const auto& c : cases) EXPECT_EQ(panelEdgeOf(screen, c.workArea, PanelEdge::kRight), c.edge);
}

TEST(LayerAnchoring, TheXWorkAreaCountsOnlyOnAnXScreenOfTheOutputsSize) {
  // Each rejected row breaks one condition: an area equal to the root, a root twice as wide as the
  // output, a bottom of 900 beyond 800, and a width of zero. In the row at scale 2, the top of 22
  // units becomes 44 pixels.
  const PixelRect screen{0, 0, 1280, 800};
  const struct {
    std::int32_t scale;
    PixelRect xRoot;
    PixelRect xWorkArea;
    std::optional<PixelRect> area;
  } cases[] = {
      {1, {0, 0, 1280, 800}, {0, 0, 1280, 756}, PixelRect{0, 0, 1280, 756}},
      {2, {0, 0, 640, 400}, {0, 22, 640, 400}, PixelRect{0, 44, 1280, 800}},  // in surface units
      {1, {0, 0, 1280, 800}, {0, 0, 1280, 800}, std::nullopt},                // no panel
      {1, {0, 0, 2560, 800}, {0, 0, 2560, 756}, std::nullopt},                // two outputs
      {1, {0, 0, 1280, 800}, {0, 0, 1280, 900}, std::nullopt},                // past the screen
      {1, {0, 0, 1280, 800}, {0, 0, 0, 756}, std::nullopt},                   // empty
  };
  for (const auto& c : cases) EXPECT_EQ(workAreaFromX(screen, c.scale, c.xRoot, c.xWorkArea), c.area);
}

TEST(LayerAnchoring, WorkAreaLiesOnTheFarSideOfThePanelEdge) {
  // The free size is cut from the panel's side: 768 - 744 puts the top at 24, and 1024 - 960 puts
  // the left at 64. In the last row the width is clamped to 1024 and the height to 0, which leaves
  // an empty area.
  const PixelRect screen{0, 0, 1024, 768};
  const struct {
    PanelEdge edge;
    std::int32_t freeWidth;
    std::int32_t freeHeight;
    PixelRect area;
  } cases[] = {
      {PanelEdge::kBottom, 1024, 744, {0, 0, 1024, 744}},
      {PanelEdge::kTop, 1024, 744, {0, 24, 1024, 768}},
      {PanelEdge::kLeft, 960, 768, {64, 0, 1024, 768}},
      {PanelEdge::kRight, 960, 768, {0, 0, 960, 768}},
      {PanelEdge::kBottom, 1024, 768, screen},          // no panel at all
      {PanelEdge::kBottom, 5000, -3, {0, 0, 1024, 0}},  // nonsense kept to the screen
  };
  for (const auto& c : cases) {
    EXPECT_EQ(workAreaFor(screen, c.freeWidth, c.freeHeight, c.edge), c.area);
  }
}

TEST(LayerAnchoring, ThePanelsInnerEdgeIsTheWorkAreasEdgeOnItsSide) {
  // All four edges differ, so returning the wrong side's coordinate cannot pass unnoticed.
  const PixelRect area{64, 24, 960, 744};
  EXPECT_EQ(panelFor(PanelEdge::kBottom, area), (Panel{PanelEdge::kBottom, 744}));
  EXPECT_EQ(panelFor(PanelEdge::kTop, area), (Panel{PanelEdge::kTop, 24}));
  EXPECT_EQ(panelFor(PanelEdge::kLeft, area), (Panel{PanelEdge::kLeft, 64}));
  EXPECT_EQ(panelFor(PanelEdge::kRight, area), (Panel{PanelEdge::kRight, 960}));
}

}  // namespace
}  // namespace kismo
