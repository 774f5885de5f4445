/*
 * Talks to the X server through xcb, over a short-lived connection to test the display and over
 * Qt's own connection to add window states. Failure is no error here: the test answers false, and
 * a request that cannot be made is dropped.
 */
#include "display/qt/x11_window_state.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace kismo {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
  // The caller must free the reply, which is null when the request failed.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

bool x11DisplayReachable() {
  // xcb_connect returns an object even on failure, so the error is asked for separately and the
  // connection is closed in both cases.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

void skipTaskbar(QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  // Asking for the id creates the native window if there is none yet.
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
  std::vector<xcb_atom_t> states;
  for (std::string_view name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    if (const xcb_atom_t atom = internAtom(connection, name); atom != XCB_ATOM_NONE) states.push_back(atom);
  }
  if (state == XCB_ATOM_NONE || states.empty()) return;
  // Appending keeps states already set; 32 is the bits per atom, and the length counts atoms, not
  // bytes.
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
  xcb_flush(connection);
}

}  // namespace kismo
