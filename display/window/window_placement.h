// Where the fortune window goes: against the taskbar, in the middle of the
// screen or at a random place.
#pragma once

#include <optional>
#include <string_view>

#include "common/random_source.h"
#include "display/window/fortune_form.h"

namespace kismo {

enum class PlacementMode { kCenter, kAppBar, kRandom };

// "CENTER" and "APPBAR" in any letter case name their modes; every other
// text, the empty one and one with blanks around a mode name included,
// means a random place.
PlacementMode placementModeFor(std::u16string_view showPosition);

struct TwipPoint {
  double left = 0;
  double top = 0;
};

// The form's top left corner in twips for a form `width` x `height`. In
// the taskbar mode the form sits against the taskbar's inner edge, centred
// along it; the random mode draws the left, then the top. Nothing is kept
// on the screen: a form larger than the screen gets negative coordinates.
TwipPoint placementFor(PlacementMode mode, double width, double height, FortuneScreen& screen,
                       RandomSource& random);

// The corner moved the least distance that keeps a form `width` x
// `height` inside `area` (pixels); a form larger than the area keeps its
// left or top edge on the area's.
TwipPoint keptInside(TwipPoint corner, double width, double height, const PixelRect& area,
                     FortuneScreen& screen);

// Moves the form for the mode text, puts it into the topmost band and shows
// it. With `confine`, a form the fit rule reduced, the place is then kept
// inside that work area.
void placeFortuneWindow(FortuneForm& form, FortuneScreen& screen, std::u16string_view showPosition,
                        RandomSource& random, const std::optional<PixelRect>& confine = std::nullopt);

}  // namespace kismo
