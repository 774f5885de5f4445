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
  for (const auto& c : cases) EXPECT_EQ(panelEdgeFor(c.text), c.edge) << '"' << c.text << '"';
}

TEST(LayerAnchoring, AgainstThePanelAnchorsItsEdgeAloneAndCentredNothing) {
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
    EXPECT_EQ(anchoringFor(FormAnchor::kAgainstPanel, c.edge, outer, area),
              (LayerAnchoring{c.anchor, 0, 0, 0, 0}));
  }
  EXPECT_EQ(anchoringFor(FormAnchor::kCentred, PanelEdge::kBottom, outer, area), LayerAnchoring{});
}

TEST(LayerAnchoring, APositionBecomesTopLeftMarginsKeptInsideTheWorkArea) {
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
        anchoringFor(FormAnchor::kAtPosition, PanelEdge::kTop, c.outer, area);
    EXPECT_EQ(anchoring.anchor, kAnchorTop | kAnchorLeft);
    EXPECT_EQ(anchoring.marginLeft, c.marginLeft);
    EXPECT_EQ(anchoring.marginTop, c.marginTop);
    EXPECT_EQ(anchoring.marginRight, 0);
    EXPECT_EQ(anchoring.marginBottom, 0);
  }
}

TEST(LayerAnchoring, WorkAreaLiesOnTheFarSideOfThePanelEdge) {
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
  const PixelRect area{64, 24, 960, 744};
  EXPECT_EQ(panelFor(PanelEdge::kBottom, area), (Panel{PanelEdge::kBottom, 744}));
  EXPECT_EQ(panelFor(PanelEdge::kTop, area), (Panel{PanelEdge::kTop, 24}));
  EXPECT_EQ(panelFor(PanelEdge::kLeft, area), (Panel{PanelEdge::kLeft, 64}));
  EXPECT_EQ(panelFor(PanelEdge::kRight, area), (Panel{PanelEdge::kRight, 960}));
}

}  // namespace
}  // namespace kismo
