// The screen as Windows describes it: the primary monitor (whose top left
// corner is the origin of the desktop's coordinates), its work area, the
// taskbar as the panel the fortune goes against, and the dots per inch.
#pragma once

#include <optional>

#include "display/layer/window_layer.h"

namespace kismo::windows {

// Where the shell says the taskbar lies: its edge (ABE_LEFT, ABE_TOP,
// ABE_RIGHT, ABE_BOTTOM: 0 to 3) and its rectangle.
struct Taskbar {
  unsigned edge = 3;
  PixelRect rect;
};

// The taskbar as a panel of `screen`: its side and its inner edge. None
// for an edge the shell does not name or a taskbar on another monitor.
std::optional<Panel> panelOfTaskbar(const Taskbar& taskbar, const PixelRect& screen);

// The primary monitor, its work area, the taskbar (SHAppBarMessage with
// ABM_GETTASKBARPOS) and its logical dots per inch, as they are now.
ScreenInfo currentScreen();

}  // namespace kismo::windows
