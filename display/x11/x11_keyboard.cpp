/*
 * Turns X key press events into a key name and whether the key types a character. read() relies on
 * ready() to build the xkb context, keymap and state once; if that fails, each press counts as
 * some other key that does type one.
 */
#include "display/x11/x11_keyboard.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "display/layer/xkb_keys.h"

namespace kismo::x11 {

// A setup that stopped halfway leaves the later pointers null, so each is tested by itself.
Keyboard::~Keyboard() {
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (context_ != nullptr) xkb_context_unref(context_);
}

bool Keyboard::ready() {
  if (tried_) return state_ != nullptr;
  // Set before the attempt, so a failed setup is not repeated at every key press.
  tried_ = true;
  if (xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                  XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) == 0) {
    return false;
  }
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection_);
  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (device < 0 || context_ == nullptr) return false;
  keymap_ = xkb_x11_keymap_new_from_device(context_, connection_, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap_ != nullptr) state_ = xkb_x11_state_new_from_device(keymap_, connection_, device);
  return state_ != nullptr;
}

KeyPress Keyboard::read(const xcb_key_press_event_t& event) {
  if (!ready()) return {KeyName::kOther, true};
  // The core state's low byte holds the eight real modifiers in xkb's
  // order; bits 13 and 14 the group.
  xkb_state_update_mask(state_, event.state & 0xFF, 0, 0, 0, 0, (event.state >> 13) & 3);
  const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state_, event.detail);
  KeyPress key;
  key.key = keyNameOfSymbol(symbol);
  char text[8];
  // The result is the length the text needs, even if it would not fit the buffer, so testing for
  // more than 0 is enough.
  key.producesCharacter = xkb_state_key_get_utf8(state_, event.detail, text, sizeof text) > 0;
  return key;
}

}  // namespace kismo::x11
