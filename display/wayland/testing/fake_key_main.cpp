// kismo-fake-key KEY...: presses and releases each key (F1, Return, Escape,
// q) on KWin's seat through its fake-input protocol, which KWin offers to
// every client when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. For
// tests; the compositor is the one WAYLAND_DISPLAY names.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "fake_input-client-protocol.h"

namespace {

constexpr std::uint32_t kKeyboardKeySince = 4;
constexpr auto kBetweenKeys = std::chrono::milliseconds(200);

struct KeyName {
  std::string_view name;
  std::uint32_t code;
};
constexpr KeyName kKeys[] = {{"F1", KEY_F1}, {"Return", KEY_ENTER}, {"Escape", KEY_ESC}, {"q", KEY_Q}};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 || version < kKeyboardKeySince) return;
  *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
      wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kKeyboardKeySince));
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

int fail(const char* message) {
  std::fprintf(stderr, "kismo-fake-key: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return fail("usage: kismo-fake-key KEY... (F1, Return, Escape, q)");
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return fail("no Wayland display");
  org_kde_kwin_fake_input* input = nullptr;
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener registryListener{onGlobal, onGlobalRemove};
  wl_registry_add_listener(registry, &registryListener, &input);
  wl_display_roundtrip(display);
  if (input == nullptr) return fail("the compositor offers no fake input with keys");
  org_kde_kwin_fake_input_authenticate(input, "kismo-fake-key", "tests");
  // KWin hands the keyboard to a newly shown surface at the next input
  // event; a key that is that event reaches the surface as already held.
  // A pointer nudge there and back goes first.
  org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_int(1), 0);
  org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_int(-1), 0);
  wl_display_roundtrip(display);
  std::this_thread::sleep_for(kBetweenKeys);
  for (int i = 1; i < argc; ++i) {
    const std::string_view wanted = argv[i];
    const KeyName* key = nullptr;
    for (const KeyName& known : kKeys) {
      if (known.name == wanted) key = &known;
    }
    if (key == nullptr) return fail("unknown key");
    for (const std::uint32_t state : {WL_KEYBOARD_KEY_STATE_PRESSED, WL_KEYBOARD_KEY_STATE_RELEASED}) {
      org_kde_kwin_fake_input_keyboard_key(input, key->code, state);
      if (wl_display_roundtrip(display) < 0) return fail("the compositor closed the connection");
      std::this_thread::sleep_for(kBetweenKeys);
    }
  }
  wl_display_disconnect(display);
  return 0;
}
