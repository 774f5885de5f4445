/*
 * Turns a seat's raw keyboard and pointer events into key, button and wheel calls on an InputSink.
 * libwayland runs the static handlers while events are dispatched, passing the WaylandInput back
 * as `data`. The seat's capabilities decide which devices exist; enter and leave events then
 * record the focused surfaces, without which keys, clicks and wheel turns are dropped. A keymap
 * arrives as text and is compiled by the first key press that needs it, so modifiers are
 * remembered separately until then. The owner must call forget() before it destroys a surface that
 * may have the focus.
 */
#include "display/wayland/wayland_input.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "display/layer/xkb_keys.h"

namespace kismo {
namespace {

// Gives back a device the seat no longer has; from version 3 the compositor
// is told as well.
void releaseKeyboard(wl_keyboard* keyboard) {
  if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard);
  } else {
    wl_keyboard_destroy(keyboard);
  }
}

// The release request does not exist before version 3, so an older pointer has only its
// client-side proxy destroyed.
void releasePointer(wl_pointer* pointer) {
  if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer);
  } else {
    wl_pointer_destroy(pointer);
  }
}

// Keys are sent as evdev codes; xkb numbers them 8 higher.
constexpr std::uint32_t kEvdevToXkb = 8;

// One wheel step in the protocol's fixed-point units when the compositor
// sends no discrete steps (10 surface pixels, as a notch usually scrolls).
constexpr std::int32_t kSmoothStep = 10 * 256;

// Maps evdev button codes to the sink's numbers; 0 marks a button that onButton drops, such as a
// side button.
int buttonNumber(std::uint32_t code) {
  switch (code) {
    case BTN_LEFT: return kLeftButton;
    case BTN_RIGHT: return kRightButton;
    case BTN_MIDDLE: return kMiddleButton;
    default: return 0;
  }
}

}  // namespace

// Without a seat the object stays inert: no listener, no devices, no sink calls. Otherwise nothing
// is bound here; the devices follow when the seat's capabilities event is dispatched. The seat is
// borrowed and the destructor does not release it.
WaylandInput::WaylandInput(wl_seat* seat, InputSink& sink) : seat_(seat), sink_(sink) {
  if (seat_ == nullptr) return;
  xkbContext_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  static const wl_seat_listener seatListener{onCapabilities, onSeatName};
  wl_seat_add_listener(seat_, &seatListener, this);
}

WaylandInput::~WaylandInput() {
  if (keyboard_ != nullptr) releaseKeyboard(keyboard_);
  if (pointer_ != nullptr) releasePointer(pointer_);
  dropKeymap();
  if (xkbContext_ != nullptr) xkb_context_unref(xkbContext_);
}

void WaylandInput::forget(wl_surface* surface) {
  if (keyboardFocus_ == surface) keyboardFocus_ = nullptr;
  if (pointerFocus_ == surface) pointerFocus_ = nullptr;
}

// Resets both pointers and the text, so keys() yields null until another keymap arrives. The
// stored modifiers are kept.
void WaylandInput::dropKeymap() {
  if (keyState_ != nullptr) xkb_state_unref(keyState_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keyState_ = nullptr;
  keymap_ = nullptr;
  keymapText_.clear();
}

xkb_state* WaylandInput::keys() {
  if (keyState_ != nullptr || keymapText_.empty() || xkbContext_ == nullptr) return keyState_;
  keymap_ = xkb_keymap_new_from_buffer(xkbContext_, keymapText_.data(), keymapText_.size(),
                                       XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  // Cleared before the result is checked, so a keymap that fails to compile is not tried again at
  // each key press.
  keymapText_.clear();
  keymapText_.shrink_to_fit();
  if (keymap_ == nullptr) return nullptr;
  keyState_ = xkb_state_new(keymap_);
  if (keyState_ != nullptr) {
    // Modifiers that changed before the state existed are applied now; without this, a Shift
    // already held at the first key would be missed. The group goes in as the locked layout.
    xkb_state_update_mask(keyState_, modifiers_.depressed, modifiers_.latched, modifiers_.locked, 0, 0,
                          modifiers_.group);
  }
  return keyState_;
}

// Each event carries the full set of capabilities, so it is compared with the devices held. If
// both are held and only the keyboard bit is set, the keyboard stays and the pointer is released.
void WaylandInput::onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* self = static_cast<WaylandInput*>(data);
  const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (hasKeyboard && self->keyboard_ == nullptr) {
    static const wl_keyboard_listener keyboardListener{
        onKeymap, onKeyboardEnter, onKeyboardLeave, onKey, onModifiers, onRepeatInfo};
    self->keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->keyboard_, &keyboardListener, self);
  } else if (!hasKeyboard && self->keyboard_ != nullptr) {
    releaseKeyboard(self->keyboard_);
    self->keyboard_ = nullptr;
    // A released keyboard delivers no leave event, so the focus is cleared by hand.
    self->keyboardFocus_ = nullptr;
  }
  const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (hasPointer && self->pointer_ == nullptr) {
    // Bound below version 8: high-resolution wheel events never come.
    static const wl_pointer_listener pointerListener{
        onPointerEnter, onPointerLeave, onMotion,   onButton,       onAxis,
        onPointerFrame, onAxisSource,   onAxisStop, onAxisDiscrete, nullptr};
    self->pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(self->pointer_, &pointerListener, self);
  } else if (!hasPointer && self->pointer_ != nullptr) {
    releasePointer(self->pointer_);
    self->pointer_ = nullptr;
    self->pointerFocus_ = nullptr;
  }
}

// Does nothing, but the slot must be filled: libwayland aborts on an event whose handler is null.
void WaylandInput::onSeatName(void*, wl_seat*, const char*) {}

// The old keymap goes first, so if the new one cannot be used, keys are dropped rather than
// translated through a stale layout.
void WaylandInput::onKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                            std::uint32_t size) {
  auto* self = static_cast<WaylandInput*>(data);
  self->dropKeymap();
  // A `size` of 0 must not get past here, as `size - 1` would wrap around.
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0 && self->xkbContext_ != nullptr) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      // The text ends with a NUL inside `size`; a keymap without one is
      // cut short by the parser rather than read past.
      self->keymapText_.assign(static_cast<const char*>(text), size - 1);
      munmap(text, size);
    }
  }
  // The descriptor belongs to the client once received, so it is closed on every path, also when
  // the format is refused.
  close(fd);
}

// The array of keys already held down is ignored, so they are not reported as new presses.
void WaylandInput::onKeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                                   wl_array*) {
  static_cast<WaylandInput*>(data)->keyboardFocus_ = surface;
}

void WaylandInput::onKeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  auto* self = static_cast<WaylandInput*>(data);
  if (self->keyboardFocus_ == surface) self->keyboardFocus_ = nullptr;
}

void WaylandInput::onKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t,
                         std::uint32_t key, std::uint32_t state) {
  auto* self = static_cast<WaylandInput*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED || self->keyboardFocus_ == nullptr) return;
  xkb_state* keys = self->keys();
  if (keys == nullptr) return;
  // For example, KEY_ENTER is evdev 28 and xkb 36.
  const xkb_keycode_t code = key + kEvdevToXkb;
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(keys, code);
  const bool producesCharacter = xkb_state_key_get_utf32(keys, code) != 0;
  self->sink_.onKey(self->keyboardFocus_, keyNameOfSymbol(sym), producesCharacter);
}

// Always stored, since the state may not be compiled yet; keys() applies the stored values when it
// is.
void WaylandInput::onModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                               std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  auto* self = static_cast<WaylandInput*>(data);
  self->modifiers_ = {depressed, latched, locked, group};
  if (self->keyState_ != nullptr) xkb_state_update_mask(self->keyState_, depressed, latched, locked, 0, 0, group);
}

// Clients make key repeats themselves from these values; ignoring them means a held key is
// reported once.
void WaylandInput::onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

// The position is taken here too, so a click before any motion has the right coordinates.
void WaylandInput::onPointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface,
                                  wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<WaylandInput*>(data);
  self->pointerFocus_ = surface;
  self->pointerX_ = wl_fixed_to_double(x);
  self->pointerY_ = wl_fixed_to_double(y);
}

void WaylandInput::onPointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
  auto* self = static_cast<WaylandInput*>(data);
  if (self->pointerFocus_ == surface) self->pointerFocus_ = nullptr;
  // A part step left over must not count towards a scroll over the next surface.
  self->smoothScroll_ = 0;
}

void WaylandInput::onMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<WaylandInput*>(data);
  self->pointerX_ = wl_fixed_to_double(x);
  self->pointerY_ = wl_fixed_to_double(y);
}

void WaylandInput::onButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                            std::uint32_t button, std::uint32_t state) {
  auto* self = static_cast<WaylandInput*>(data);
  const int number = buttonNumber(button);
  if (state != WL_POINTER_BUTTON_STATE_RELEASED || number == 0 ||
      self->pointerFocus_ == nullptr) {
    return;
  }
  // Button events carry no position, so the last one from enter or motion is used.
  self->sink_.onButtonRelease(self->pointerFocus_, number, self->pointerX_, self->pointerY_);
}

void WaylandInput::onAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis,
                          std::int32_t value) {
  auto* self = static_cast<WaylandInput*>(data);
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || self->pointerFocus_ == nullptr) return;
  // A discrete step in the same frame already counted this turn.
  if (self->discreteInFrame_) return;
  self->smoothScroll_ += value;
  // Division truncates towards zero, so both directions behave alike. A value of 3840 (15 units)
  // gives 1 step and leaves 1280; another 3840 makes 5120, which gives 2 steps and leaves 0.
  const int steps = self->smoothScroll_ / kSmoothStep;
  if (steps == 0) return;
  self->smoothScroll_ -= steps * kSmoothStep;
  self->sink_.onWheel(self->pointerFocus_, steps);
}

// Ends a group of pointer events, so smooth scrolling counts again in the next one.
void WaylandInput::onPointerFrame(void* data, wl_pointer*) {
  static_cast<WaylandInput*>(data)->discreteInFrame_ = false;
}

void WaylandInput::onAxisSource(void*, wl_pointer*, std::uint32_t) {}

void WaylandInput::onAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}

// The protocol sends this before the axis event of the same frame, so the flag is set in time for
// onAxis to skip that event.
void WaylandInput::onAxisDiscrete(void* data, wl_pointer*, std::uint32_t axis,
                                  std::int32_t discrete) {
  auto* self = static_cast<WaylandInput*>(data);
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || self->pointerFocus_ == nullptr) return;
  self->discreteInFrame_ = true;
  if (discrete != 0) self->sink_.onWheel(self->pointerFocus_, discrete);
}

}  // namespace kismo
