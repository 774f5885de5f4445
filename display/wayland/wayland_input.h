// The seat's keyboard and pointer: keys translated through the keymap the
// compositor sends (never assumed), buttons, and wheel steps, each reported
// with the surface that has the focus.
#pragma once

#include <cstdint>
#include <string>

#include "display/layer/input.h"

struct wl_array;
struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace kismo {

class InputSink {
 public:
  virtual ~InputSink() = default;

  // A key went down on `surface`; `producesCharacter` when it types a
  // character, control characters (Return, Escape, Tab, Backspace) included.
  virtual void onKey(wl_surface* surface, KeyName key, bool producesCharacter) = 0;

  // A mouse button (1 left, 2 right, 4 middle) was released over
  // `surface`, at `x`, `y` surface units from its top left corner.
  virtual void onButtonRelease(wl_surface* surface, int button, double x, double y) = 0;

  // The wheel turned over `surface`: positive steps scroll down.
  virtual void onWheel(wl_surface* surface, int steps) = 0;
};

class WaylandInput {
 public:
  WaylandInput(wl_seat* seat, InputSink& sink);
  ~WaylandInput();
  WaylandInput(const WaylandInput&) = delete;
  WaylandInput& operator=(const WaylandInput&) = delete;

  // Forgets a surface that is about to be destroyed, so no event names it.
  void forget(wl_surface* surface);

 private:
  static void onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void onSeatName(void* data, wl_seat* seat, const char* name);

  static void onKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size);
  static void onKeyboardEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                              wl_surface* surface, wl_array* keys);
  static void onKeyboardLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                              wl_surface* surface);
  static void onKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                    std::uint32_t key, std::uint32_t state);
  static void onModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                          std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                          std::uint32_t group);
  static void onRepeatInfo(void* data, wl_keyboard* keyboard, std::int32_t rate,
                           std::int32_t delay);

  static void onPointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                             wl_surface* surface, std::int32_t x, std::int32_t y);
  static void onPointerLeave(void* data, wl_pointer* pointer, std::uint32_t serial,
                             wl_surface* surface);
  static void onMotion(void* data, wl_pointer* pointer, std::uint32_t time, std::int32_t x,
                       std::int32_t y);
  static void onButton(void* data, wl_pointer* pointer, std::uint32_t serial,
                       std::uint32_t time, std::uint32_t button, std::uint32_t state);
  static void onAxis(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis,
                     std::int32_t value);
  static void onPointerFrame(void* data, wl_pointer* pointer);
  static void onAxisSource(void* data, wl_pointer* pointer, std::uint32_t source);
  static void onAxisStop(void* data, wl_pointer* pointer, std::uint32_t time,
                         std::uint32_t axis);
  static void onAxisDiscrete(void* data, wl_pointer* pointer, std::uint32_t axis,
                             std::int32_t discrete);

  void dropKeymap();
  // The keymap's state, compiled from the text the compositor sent at the
  // first key that needs it: compiling takes milliseconds the first frame
  // does not wait for. Null when there is no usable keymap.
  xkb_state* keys();

  wl_seat* seat_;
  InputSink& sink_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  xkb_context* xkbContext_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* keyState_ = nullptr;
  std::string keymapText_;  // sent, not compiled yet
  struct Modifiers {
    std::uint32_t depressed = 0, latched = 0, locked = 0, group = 0;
  } modifiers_;
  wl_surface* keyboardFocus_ = nullptr;
  wl_surface* pointerFocus_ = nullptr;
  double pointerX_ = 0;
  double pointerY_ = 0;
  // Wheel turns without discrete steps (smooth scrolling) add up here, in
  // the protocol's fixed-point units, until they make a whole step.
  std::int32_t smoothScroll_ = 0;
  bool discreteInFrame_ = false;
};

}  // namespace kismo
