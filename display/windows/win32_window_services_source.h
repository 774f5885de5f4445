// Kismo.exe's window services: the fortune window over the Win32 window
// layer, made when a window or a message box is first needed; the console
// when the session has no desktop to show windows on.
#pragma once

#include <memory>

#include "display/layer/window_services_source.h"

namespace kismo::windows {

std::unique_ptr<WindowServicesSource> makeWin32WindowServicesSource();

}  // namespace kismo::windows
