// The monitors of an X screen: RandR's monitors (version 1.5), else
// Xinerama's screens (the first counts as primary), else the screen.
#pragma once

#include <xcb/xcb.h>

#include "display/layer/scene.h"

namespace kismo::x11 {

// The primary monitor's rectangle in root window coordinates.
PixelRect primaryMonitor(xcb_connection_t* connection, const xcb_screen_t& screen);

}  // namespace kismo::x11
