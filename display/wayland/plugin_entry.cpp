// The Wayland window layer's exports (window_layer.h,
// window_layer_failure.h). It opens the compositor's connection when first
// called, and answers null when no compositor answers in time or it offers
// no layer shell, so that the program falls back to X11 through XWayland.
#include <string>

#include "display/wayland/wayland_window_layer.h"
#include "display/layer/window_layer_failure.h"

namespace {

kismo::LayerFailure failure;
std::string failureText;

}  // namespace

extern "C" __attribute__((visibility("default"))) kismo::WindowLayer* kismo_open_window_layer() {
  static const std::unique_ptr<kismo::WaylandWindowLayer> layer = kismo::WaylandWindowLayer::open(failure, failureText);
  return layer.get();
}

extern "C" __attribute__((visibility("default"))) const kismo::LayerFailure* kismo_window_layer_failure() {
  return kismo_open_window_layer() == nullptr ? &failure : nullptr;
}
