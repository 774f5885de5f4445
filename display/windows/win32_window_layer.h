// The window layer on Windows, linked into Kismo.exe. The fortune form is a
// popup with the system's dialog frame (WS_POPUP | WS_DLGFRAME), a tool
// window so that it has no taskbar button, kept in the topmost band with
// SetWindowPos(HWND_TOPMOST); a message box is a captioned popup owned by
// the fortune window. A form shows the image the shared scene renderer
// draws, its texts through GDI (gdi_text.h); the screen and the taskbar
// come from the system (win32_screen.h); waiting for input is a message
// loop that wakes for the program's one-second timer.
#pragma once

#include <memory>

#include "display/layer/window_layer.h"

namespace kismo::windows {

// Registers the forms' window class and tries a window on the desktop:
// null when no window can be made there (a session without a desktop,
// Wine without a display), so the program writes to the console instead.
std::unique_ptr<WindowLayer> openWin32WindowLayer();

}  // namespace kismo::windows
