/*
 * Turns an xkbcommon key symbol into a KeyName with a single switch; it keeps no state and accepts
 * any 32-bit value.
 */
#include "display/layer/xkb_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace kismo {

KeyName keyNameOfSymbol(std::uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_F1: return KeyName::kF1;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return KeyName::kReturn;
    case XKB_KEY_Escape: return KeyName::kEscape;
    case XKB_KEY_space: return KeyName::kSpace;
    default: return KeyName::kOther;
  }
}

}  // namespace kismo
