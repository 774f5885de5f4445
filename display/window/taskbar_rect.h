// The taskbar rectangle read from a Linux desktop, where panels reserve an
// edge of the screen (through their struts) instead of answering a query.
#pragma once

#include "display/layer/scene.h"

namespace kismo {

// The taskbar for a screen of `screen` pixels (origin 0, 0) whose work area
// is `available`. A reserved edge becomes a bar that runs along it and
// reaches 2 pixels past the screen on its three outer sides, the way a
// classic taskbar does. When several edges are reserved, the first of
// bottom, top, left and right wins. With no edge reserved the bar lies just
// below the screen, so the window goes against the screen's bottom edge.
PixelRect taskbarFromWorkArea(const PixelRect& screen, const PixelRect& available);

}  // namespace kismo
