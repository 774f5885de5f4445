/*
 * Reads the size of the X screen and its work area over a short-lived connection of its own. The
 * public function first checks that DISPLAY names something, then has the blocking exchange run
 * under a deadline, since a server may accept a connection and never answer. A missing display, a
 * failed read and a late answer all come back as an empty optional.
 */
#include "display/wayland/x_desktop_area.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "display/layer/answer_deadline.h"
#include "display/layer/window_layer_failure.h"
#include "display/x11/x11_desktop.h"

namespace kismo {
namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  // The 1 asks for an existing atom only, so an unknown name yields XCB_ATOM_NONE, as a failed
  // request does.
  const auto cookie = xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Runs on the thread the deadline watches.
std::unique_ptr<XDesktopArea> readNow() {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  std::unique_ptr<XDesktopArea> found;
  if (xcb_connection_has_error(connection) == 0) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Screens can only be reached by stepping; the rem test stops a screen number past the last
    // one.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem > 0) {
      const xcb_screen_t& screen = *screens.data;
      const x11::DesktopAtoms atoms{atomNamed(connection, "_NET_WORKAREA"),
                                    atomNamed(connection, "_NET_CURRENT_DESKTOP"),
                                    atomNamed(connection, "_NET_CLIENT_LIST"),
                                    atomNamed(connection, "_NET_WM_STRUT"),
                                    atomNamed(connection, "_NET_WM_STRUT_PARTIAL")};
      found = std::make_unique<XDesktopArea>(XDesktopArea{
          {0, 0, screen.width_in_pixels, screen.height_in_pixels}, x11::workAreaOf(connection, screen, atoms)});
    }
  }
  // xcb_connect returns an object even when it fails, so this runs on both paths.
  xcb_disconnect(connection);
  return found;
}

}  // namespace

std::optional<XDesktopArea> readXDesktopArea() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return std::nullopt;
  auto read = openWithinDeadline<XDesktopArea>(readNow, std::chrono::seconds(kDisplayAnswerSeconds));
  // The outer test covers a read with no result, the inner one a null from readNow.
  if (!read || *read == nullptr) return std::nullopt;
  return **read;
}

}  // namespace kismo
