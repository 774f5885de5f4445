// The X11 window layer plugin's exports (see display/layer/window_layer.h
// and display/layer/window_layer_failure.h).
#include <string>

#include "display/x11/x11_window_layer.h"

namespace {

kismo::LayerFailure failure;
std::string failureText;

}  // namespace

extern "C" __attribute__((visibility("default"))) kismo::WindowLayer* kismo_open_window_layer() {
  // A local static, so both exports share one connection attempt, and a null result is kept, not
  // retried. release() gives up ownership: nothing here deletes the layer.
  static kismo::WindowLayer* layer = kismo::x11::X11WindowLayer::connect(failure, failureText).release();
  return layer;
}

extern "C" __attribute__((visibility("default"))) const kismo::LayerFailure* kismo_window_layer_failure() {
  // Opening first makes sure that failure has been filled before its address is handed out.
  return kismo_open_window_layer() == nullptr ? &failure : nullptr;
}
