// Where a layer surface goes, told the way a Wayland compositor places it:
// by the output edges the surface is anchored to and its margins from them.
// A client cannot move its surface to a point of the screen, and it cannot
// learn where the panel is, only how much room the panels leave.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "display/layer/window_layer.h"

namespace kismo {

// What an output reports of itself: its size in pixels as the user sees
// it (its current mode, turned with the output) and the scale the
// compositor applies to surfaces on it.
struct OutputInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t scale = 1;

  friend bool operator==(const OutputInfo&, const OutputInfo&) = default;
};

// The output a compositor chose for a surface, known only by its size in
// surface units (`unitsWide` x `unitsHigh`): the first of `outputs` of that
// size, else the first output (none: an empty one).
OutputInfo outputOfSize(const std::vector<OutputInfo>& outputs, std::int32_t unitsWide,
                        std::int32_t unitsHigh);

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
// `layoutArea` is where the compositor lays out a surface that reserves
// nothing: the screen less the zones the panels it knows of reserve.
// `workArea` is the room the program places forms in; it is smaller when
// the desktop has panels that reserve no zone with the compositor (they
// are known from elsewhere, see `workAreaFromX`), and the margins then
// keep the form clear of them.
//
// Against the panel: anchored to the panel's edge alone, which the
// compositor reads as "centred along that edge, beside the panels'
// reserved zones", with a margin on that edge as wide as the panels the
// compositor does not know of. Centred: no anchor at all, unless such
// panels take room, when it goes where the program centred it. At a
// position: anchored top and left, with margins measured from the layout
// area's corner, kept to the work area so the form stays wholly inside it
// when it fits.
LayerAnchoring anchoringFor(FormAnchor anchor, PanelEdge panelEdge, const PixelRect& outer,
                            const PixelRect& workArea, const PixelRect& layoutArea);

// The work area of a `screen` whose panels leave a `freeWidth` x
// `freeHeight` area, with every panel taken to lie on `panelEdge`.
PixelRect workAreaFor(const PixelRect& screen, std::int32_t freeWidth, std::int32_t freeHeight,
                      PanelEdge panelEdge);

// The panel on `panelEdge` of a screen whose panels leave `workArea`.
Panel panelFor(PanelEdge panelEdge, const PixelRect& workArea);

// The edge of `screen` where `workArea` leaves the widest strip (the first
// of bottom, top, left, right among equals), or `otherwise` when it leaves
// none.
PanelEdge panelEdgeOf(const PixelRect& screen, const PixelRect& workArea, PanelEdge otherwise);

// The work area an X server beside the compositor (XWayland) publishes,
// in the output's pixels: `xWorkArea` on an X screen of `xRoot`, taken
// when the compositor lays surfaces out over the whole `screen` of
// `scale` (it knows of no panel, as with a desktop whose panels are not
// layer surfaces). Only an X screen of the output's size in surface units
// (one output, seen alike by both) is trusted; an area outside it, empty,
// or no smaller than it says nothing.
std::optional<PixelRect> workAreaFromX(const PixelRect& screen, std::int32_t scale,
                                       const PixelRect& xRoot, const PixelRect& xWorkArea);

}  // namespace kismo
