// Which monitor the forms go on and what part of the work area lies on it.
// With several monitors the X screen spans them all, and _NET_WORKAREA is
// one rectangle over the whole screen; the fortune window belongs on the
// primary monitor, against that monitor's panel, fitted to that monitor.
#pragma once

#include <vector>

#include "display/layer/scene.h"

namespace kismo::x11 {

struct Monitor {
  PixelRect rect;
  bool primary = false;
};

// The primary monitor, else the first one, else the whole screen.
PixelRect primaryMonitorOf(const std::vector<Monitor>& monitors, const PixelRect& screen);

// The part of the screen's work area that lies on the monitor; the whole
// monitor when none of it does.
PixelRect workAreaOnMonitor(const PixelRect& workArea, const PixelRect& monitor);

// The rectangle in coordinates whose origin is `origin`'s top left corner.
PixelRect relativeTo(const PixelRect& rect, const PixelRect& origin);

}  // namespace kismo::x11
