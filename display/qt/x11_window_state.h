// What Qt does not ask of an X11 window manager by itself.
#pragma once

#include <QWidget>

namespace kismo {

// True when an X display can be opened (DISPLAY names a reachable server).
bool x11DisplayReachable();

// Asks, on a window not yet mapped, to be left out of taskbars and pagers
// (_NET_WM_STATE_SKIP_TASKBAR, _NET_WM_STATE_SKIP_PAGER). Qt keeps these
// states when it adds its own at mapping. A tool-window type alone does not
// make every taskbar skip the window.
void skipTaskbar(QWidget& window);

}  // namespace kismo
