// The X11 window layer plugin's one export (see display/layer/window_layer.h).
#include "display/x11/x11_window_layer.h"

extern "C" __attribute__((visibility("default"))) kismo::WindowLayer* kismo_open_window_layer() {
  static kismo::WindowLayer* layer = kismo::x11::X11WindowLayer::connect().release();
  return layer;
}
