// Key presses read through xkbcommon from the server's own keyboard
// description, set up on the first key press so that mapping a window does
// not wait for it.
#pragma once

#include <xcb/xcb.h>

#include "display/layer/input.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace kismo::x11 {

class Keyboard {
 public:
  explicit Keyboard(xcb_connection_t* connection) : connection_(connection) {}
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // What a key press event means: its key and whether it types a
  // character, with the modifiers and group the event carries.
  KeyPress read(const xcb_key_press_event_t& event);

 private:
  bool ready();

  xcb_connection_t* connection_;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  bool tried_ = false;
};

}  // namespace kismo::x11
