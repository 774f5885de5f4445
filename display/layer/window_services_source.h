// Where the fortune cycle gets its window services. The window layer is
// loaded only when it is first needed (a window, a message box or a window
// metric), so the hidden mode runs without any GUI toolkit unless it must
// show a message.
#pragma once

#include <memory>
#include <string>


#include "display/window/window_services.h"

namespace kismo {

class WindowServicesSource {
 public:
  virtual ~WindowServicesSource() = default;

  // The services, loading the window layer on the first call.
  virtual WindowServices& services() = 0;

  // The services when already loaded, else null; never loads anything.
  virtual WindowServices* loaded() = 0;
};

// Opens a window layer plugin from `programDirectory`
// (window_layer_loader.h) and runs the fortune window over it
// (window/layered_window_services.h). When no plugin opens a display, the
// services are those of the console (console_window_services.h).
std::unique_ptr<WindowServicesSource> makePluginWindowServicesSource(std::u16string programDirectory);

}  // namespace kismo
