// Where the fortune window goes: against the panel, in the middle of the
// screen or at a random place. The place is worked out in twips from the
// form's size in twips, and turned into pixels once.
#pragma once

#include <string_view>

#include "common/random_source.h"
#include "display/layer/window_layer.h"
#include "display/window/form_layout.h"

namespace kismo {

enum class PlacementMode { kCenter, kAppBar, kRandom };

// "CENTER" and "APPBAR" in any letter case name their modes; every other
// text, the empty one and one with blanks around a mode name included,
// means a random place.
PlacementMode placementModeFor(std::u16string_view showPosition);

// How a mode tells a display server that places windows itself.
FormAnchor anchorFor(PlacementMode mode);

// The screen's twips per pixel, from its dots per inch.
double twipsPerPixel(const ScreenInfo& screen);

// The panel read from a work area smaller than the `screen`: the first
// reserved edge of bottom, top, left and right. With none reserved, the
// screen's bottom edge.
Panel panelOfWorkArea(const PixelRect& screen, const PixelRect& workArea);

struct TwipPoint {
  double left = 0;
  double top = 0;
};

// The form's top left corner in twips for a form `width` x `height`
// twips. Against the panel (the screen's own, or the one its work area
// shows) the form sits at the panel's inner edge, centred along it; the
// random mode draws the left, then the top. Nothing is kept on the
// screen: a form larger than the screen gets negative coordinates.
TwipPoint placementFor(PlacementMode mode, double width, double height, const ScreenInfo& screen,
                       RandomSource& random);

// The form's outer rectangle in whole pixels, at least one pixel each way.
PixelRect outerRectOf(TwipPoint corner, TwipSize size, double twipsPerPixel);

}  // namespace kismo
