// Keys and mouse buttons as the program sees them, whatever the display
// server calls them.
#pragma once

namespace kismo {

// A key press: whether it is F1, one of the keys a message box answers,
// and whether it produces a character (control characters such as Return,
// Escape, Tab and Backspace included).
enum class KeyName { kOther, kF1, kReturn, kEscape, kSpace };
struct KeyPress {
  KeyName key = KeyName::kOther;
  bool producesCharacter = false;
};

// Mouse buttons as the program numbers them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

}  // namespace kismo
