// Where the fortune window goes: against the taskbar, in the middle of the
// screen or at a random place.
#pragma once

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

// Moves the form for the mode text, puts it into the topmost band and shows it.
void placeFortuneWindow(FortuneForm& form, FortuneScreen& screen, std::u16string_view showPosition,
                        RandomSource& random);

}  // namespace kismo
