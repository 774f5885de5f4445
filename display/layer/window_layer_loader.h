// Finds and opens a window layer plugin (window_layer.h) in the program's
// private library folder (beside it in the build tree): libkismo-wayland.so first on a Wayland session, then
// libkismo-x11.so (on XWayland, when the compositor offers no layer
// shell). `KISMO_WINDOW_LAYER=x11` or `=wayland` names the one to try.
#pragma once

#include <string>
#include <string_view>

#include "display/layer/window_layer.h"

namespace kismo {

struct OpenedWindowLayer {
  // The layer of the first plugin that opens its display, or null when
  // none does (or none is installed).
  WindowLayer* layer = nullptr;
  // With no layer: a display that was there and did not answer, which the
  // program reports as an error once its fortune is saved. Empty when the
  // session simply has no display.
  std::u16string error;
};

// A plugin that is there but cannot be loaded is worth a line on standard
// error, and so is the reason a layer the user named cannot run; a
// missing plugin is a build without it.
OpenedWindowLayer openWindowLayer(std::u16string_view programDirectory);

}  // namespace kismo
