// Finds and opens a window layer plugin (window_layer.h) in the program's
// private library folder (beside it in the build tree): libkismo-wayland.so first on a Wayland session, then
// libkismo-x11.so (on XWayland, when the compositor offers no layer
// shell). `KISMO_WINDOW_LAYER=x11` or `=wayland` names the one to try.
#pragma once

#include <string_view>

#include "display/layer/window_layer.h"

namespace kismo {

// The layer of the first plugin that opens its display, or null when none
// does (or none is installed). A plugin that is there but cannot be loaded
// is worth a line on standard error; a missing one is a build without it.
WindowLayer* openWindowLayer(std::u16string_view programDirectory);

}  // namespace kismo
