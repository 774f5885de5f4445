// Loads the window layer as a plugin, so that the program itself links no
// display or font library and the hidden mode starts as fast as a console
// program.
#include <memory>
#include <string>

#include "display/layer/console_window_services.h"
#include "display/layer/window_layer_loader.h"
#include "display/layer/window_services_source.h"
#include "display/window/layered_window_services.h"

namespace kismo {
namespace {

class PluginWindowServicesSource final : public WindowServicesSource {
 public:
  explicit PluginWindowServicesSource(std::u16string programDirectory)
      : programDirectory_(std::move(programDirectory)) {}

  WindowServices& services() override {
    if (services_ != nullptr) return *services_;
    const OpenedWindowLayer opened = openWindowLayer(programDirectory_);
    if (opened.layer != nullptr) {
      layered_ = std::make_unique<LayeredWindowServices>(*opened.layer);
      services_ = layered_.get();
    } else {
      console_.setDisplayError(opened.error);
      services_ = &console_;
    }
    return *services_;
  }

  WindowServices* loaded() override { return services_; }

 private:
  std::u16string programDirectory_;
  WindowServices* services_ = nullptr;
  std::unique_ptr<LayeredWindowServices> layered_;
  ConsoleWindowServices console_;
};

}  // namespace

std::unique_ptr<WindowServicesSource> makePluginWindowServicesSource(std::u16string programDirectory) {
  return std::make_unique<PluginWindowServicesSource>(std::move(programDirectory));
}

}  // namespace kismo
