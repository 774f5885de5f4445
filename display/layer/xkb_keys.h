// The one key table of the back ends that read the keyboard through
// xkbcommon (X11 and Wayland): a key symbol becomes the program's key.
#pragma once

#include <cstdint>

#include "display/layer/input.h"

namespace kismo {

// F1, Return (the keypad's Enter too), Escape and Space by name; every
// other symbol is kOther.
KeyName keyNameOfSymbol(std::uint32_t keysym);

}  // namespace kismo
