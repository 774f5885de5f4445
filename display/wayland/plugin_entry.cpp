// The Wayland window layer's one export (window_layer.h). It opens the
// compositor's connection when first called, and answers null when no
// compositor answers or it offers no layer shell, so that the program
// falls back to X11 through XWayland.
#include "display/wayland/wayland_window_layer.h"

extern "C" __attribute__((visibility("default"))) kismo::WindowLayer* kismo_open_window_layer() {
  static const std::unique_ptr<kismo::WaylandWindowLayer> layer = kismo::WaylandWindowLayer::open();
  return layer.get();
}
