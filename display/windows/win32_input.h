// Keys and mouse buttons from window messages, as the program sees them
// (display/layer/input.h).
#pragma once

#include <cstdint>
#include <optional>

#include "display/layer/input.h"

namespace kismo::windows {

// The key press a message reports: F1 from its key-down message; every
// other key from the character it produces (WM_CHAR, control characters
// such as Return, Escape and Backspace included). Keys that produce no
// character matter to nobody and report none.
std::optional<KeyPress> keyPressOf(unsigned message, std::uintptr_t wParam);

// The program's number of the button a button-up message releases; 0 for
// any other message.
int releasedButtonOf(unsigned message);

}  // namespace kismo::windows
