// kismo-pointer-click X Y [left|right|middle|wheel-down|wheel-up]: moves the
// pointer of the compositor named by WAYLAND_DISPLAY to the layout point X,Y
// and presses and releases the button there (left by default), or turns the
// wheel one step, through the virtual-pointer protocol. For tests.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "virtual_pointer-client-protocol.h"

namespace {

// How long the clients get to take up the new pointer.
constexpr int kSettleMilliseconds = 1000;

// Filled by the registry and output handlers during the round trips in main. A size still at zero
// means that no current mode arrived.
struct Globals {
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
  wl_seat* seat = nullptr;
  wl_output* output = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

void onMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
  // An output may list several modes; only the current one gives the size that the pointer
  // position is measured against.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* globals = static_cast<Globals*>(data);
  globals->width = width;
  globals->height = height;
}
// The empty handlers are needed: libwayland aborts when an event arrives whose listener entry is
// null.
void onGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t) {}
void onOutputDone(void*, wl_output*) {}
void onScale(void*, wl_output*, std::int32_t) {}

// Takes the first seat and the first output announced. Later outputs are ignored, so the size
// always belongs to the output that was bound.
void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 &&
             globals->output == nullptr) {
    globals->output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    // Bound at version 2: the name and description events never come.
    static const wl_output_listener listener{onGeometry, onMode, onOutputDone, onScale, nullptr,
                                             nullptr};
    // libwayland keeps the pointer to the listener instead of copying it, hence the static table.
    wl_output_add_listener(globals->output, &listener, globals);
  }
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

int fail(const char* message) {
  std::fprintf(stderr, "kismo-pointer-click: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return fail("usage: kismo-pointer-click X Y [left|right|middle|wheel-down|wheel-up]");
  const std::string_view action = argc > 3 ? argv[3] : "left";
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return fail("no Wayland display");
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener registryListener{onGlobal, onGlobalRemove};
  wl_registry_add_listener(registry, &registryListener, &globals);
  // The first round trip delivers the globals and sends the binds; the second brings the bound
  // output's events, its mode among them.
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  if (globals.manager == nullptr) return fail("the compositor offers no virtual pointer");
  // A size can only come from a bound output, so passing this check also means that
  // `globals.output` is not null when it is destroyed at the end.
  if (globals.width <= 0 || globals.height <= 0) return fail("no output size");

  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  // Requests wait in a client-side buffer. Without this round trip the device would not exist yet
  // while the program sleeps, and the clients would get no time to notice it.
  wl_display_roundtrip(display);
  // A new device gives the seat a pointer: clients learn it and ask for
  // their pointer objects only then, and whatever comes before is lost.
  std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMilliseconds));
  // A counter stands in for a clock, so each event is later than the one before: motion 1, press
  // 2, release 3.
  std::uint32_t time = 1;
  // The position is sent relative to the output's size: X 512 with a width of 1024 is halfway
  // across.
  zwlr_virtual_pointer_v1_motion_absolute(pointer, time++, std::atoi(argv[1]),
                                          std::atoi(argv[2]), globals.width, globals.height);
  // A frame closes a group of events that belong together; motion, wheel step, press and release
  // each get their own.
  zwlr_virtual_pointer_v1_frame(pointer);
  wl_display_roundtrip(display);

  if (action == "wheel-down" || action == "wheel-up") {
    const int direction = action == "wheel-down" ? 1 : -1;
    zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
    // Down is positive: wheel-down sends the value 15 with one discrete step, wheel-up sends -15
    // with a step of -1.
    zwlr_virtual_pointer_v1_axis_discrete(pointer, time++, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(15 * direction), direction);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else {
    // Any action that is not matched by name, a misspelt one included, becomes a left click.
    const std::uint32_t button = action == "right"    ? BTN_RIGHT
                                 : action == "middle" ? BTN_MIDDLE
                                                      : BTN_LEFT;
    zwlr_virtual_pointer_v1_button(pointer, time++, button, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    // Waits until the compositor has processed the press before the release is sent.
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_v1_button(pointer, time++, button, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
  }
  // Makes sure the last events were processed before the device that sent them is destroyed.
  wl_display_roundtrip(display);
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
  if (globals.seat != nullptr) wl_seat_destroy(globals.seat);
  wl_output_destroy(globals.output);
  wl_registry_destroy(registry);
  // Comes last, because the proxies destroyed above still need the display.
  wl_display_disconnect(display);
  return 0;
}
