// Where a layer surface goes, told the way a Wayland compositor places it:
// by the output edges the surface is anchored to and its margins from them.
// A client cannot move its surface to a point of the screen, and it cannot
// learn where the panel is, only how much room the panels leave.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/layer/window_layer.h"

namespace kismo {

// The edge named by `text` ("bottom", "top", "left", "right" in any letter
// case); anything else, the empty text included, is the bottom edge.
PanelEdge panelEdgeFor(std::string_view text);

// The anchor bits of the layer-shell protocol.
inline constexpr std::uint32_t kAnchorTop = 1;
inline constexpr std::uint32_t kAnchorBottom = 2;
inline constexpr std::uint32_t kAnchorLeft = 4;
inline constexpr std::uint32_t kAnchorRight = 8;

struct LayerAnchoring {
  std::uint32_t anchor = 0;
  std::int32_t marginTop = 0;
  std::int32_t marginRight = 0;
  std::int32_t marginBottom = 0;
  std::int32_t marginLeft = 0;

  friend bool operator==(const LayerAnchoring&, const LayerAnchoring&) = default;
};

// The anchoring that shows a form of `outer` (surface pixels) as intended.
// Against the panel: anchored to the panel's edge alone, which the
// compositor reads as "centred along that edge, beside the panels'
// reserved zones". Centred: no anchor at all. At a position: anchored top
// and left, with margins measured from the work area's corner (the
// compositor lays surfaces that reserve nothing out inside the area the
// panels leave), kept to the work area so the form stays wholly inside it
// when it fits.
LayerAnchoring anchoringFor(FormAnchor anchor, PanelEdge panelEdge, const PixelRect& outer,
                            const PixelRect& workArea);

// The work area of a `screen` whose panels leave a `freeWidth` x
// `freeHeight` area, with every panel taken to lie on `panelEdge`.
PixelRect workAreaFor(const PixelRect& screen, std::int32_t freeWidth, std::int32_t freeHeight,
                      PanelEdge panelEdge);

// The panel on `panelEdge` of a screen whose panels leave `workArea`.
Panel panelFor(PanelEdge panelEdge, const PixelRect& workArea);

}  // namespace kismo
