// Where the fortune cycle gets its window services. The window layer is
// loaded only when it is first needed (a window, a message box or a window
// metric), so the hidden mode runs without any GUI toolkit unless it must
// show a message.
#pragma once

#include <memory>
#include <string>

#include "display/window_services.h"

namespace kismo {

class WindowServicesSource {
 public:
  virtual ~WindowServicesSource() = default;

  // The services, loading the window layer on the first call.
  virtual WindowServices& services() = 0;

  // The services when already loaded, else null; never loads anything.
  virtual WindowServices* loaded() = 0;
};

// Loads the Qt window plugin libkismo-qt.so from `programDirectory` and asks
// it for services with the program's `argc` and `argv` (both must outlive the
// source). When the plugin is missing or opens no display, the services are
// those of the console (console_window_services.h).
std::unique_ptr<WindowServicesSource> makePluginWindowServicesSource(
    std::u16string programDirectory, int* argc, char** argv);

}  // namespace kismo
