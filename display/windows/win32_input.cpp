/*
 * Turns single window messages into the program's key presses and button numbers, keeping no state
 * between calls.
 */
#include "display/windows/win32_input.h"

#include <windows.h>

namespace kismo::windows {

std::optional<KeyPress> keyPressOf(unsigned message, std::uintptr_t wParam) {
  if (message == WM_KEYDOWN) {
    if (wParam == VK_F1) return KeyPress{KeyName::kF1, false};
    // A character key is reported by the WM_CHAR that follows; reporting it here too would count
    // the press twice.
    return std::nullopt;
  }
  if (message != WM_CHAR) return std::nullopt;
  switch (wParam) {
    case u'\r': return KeyPress{KeyName::kReturn, true};
    case 0x1B: return KeyPress{KeyName::kEscape, true};
    case u' ': return KeyPress{KeyName::kSpace, true};
    default: return KeyPress{KeyName::kOther, true};
  }
}

int releasedButtonOf(unsigned message) {
  switch (message) {
    case WM_LBUTTONUP: return kLeftButton;
    case WM_RBUTTONUP: return kRightButton;
    case WM_MBUTTONUP: return kMiddleButton;
    default: return 0;
  }
}

}  // namespace kismo::windows
