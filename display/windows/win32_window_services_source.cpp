/*
 * Opens a Win32 window layer on the first call to services() and settles there which services to
 * use: layered ones over that layer, or the console if none opened. Later calls return the same
 * object, and loaded() reports null until the choice is made, without forcing it.
 */
#include "display/windows/win32_window_services_source.h"

#include "display/layer/console_window_services.h"
#include "display/window/layered_window_services.h"
#include "display/windows/win32_window_layer.h"

namespace kismo::windows {
namespace {

class Win32WindowServicesSource final : public WindowServicesSource {
 public:
  WindowServices& services() override {
    if (services_ != nullptr) return *services_;
    layer_ = openWin32WindowLayer();
    if (layer_ != nullptr) {
      layered_ = std::make_unique<LayeredWindowServices>(*layer_);
      services_ = layered_.get();
    } else {
      services_ = &console_;
    }
    return *services_;
  }

  WindowServices* loaded() override { return services_; }

 private:
  WindowServices* services_ = nullptr;
  std::unique_ptr<WindowLayer> layer_;
  // Declared after layer_ so that it is destroyed first, while the layer it was built over still
  // exists.
  std::unique_ptr<LayeredWindowServices> layered_;
  ConsoleWindowServices console_;
};

}  // namespace

std::unique_ptr<WindowServicesSource> makeWin32WindowServicesSource() {
  return std::make_unique<Win32WindowServicesSource>();
}

}  // namespace kismo::windows
