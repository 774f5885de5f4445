/*
 * Asks the server for its monitors and reduces the answer to one rectangle. primaryMonitor() tries
 * RandR, turns to Xinerama only when RandR gives no monitors, and leaves the choice to
 * primaryMonitorOf(). An absent extension, an old version or a failed reply yields an empty list,
 * not an error, and that is what moves the search on.
 */
#include "display/x11/x11_monitors.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "display/x11/monitor_area.h"

namespace kismo::x11 {
namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

PixelRect rectOf(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  return {x, y, x + width, y + height};
}

// Has to come before any request of the extension, because xcb shuts the connection down when an
// absent extension is used. The data stays in xcb's cache and must not be freed.
bool present(xcb_connection_t* connection, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
  return data != nullptr && data->present != 0;
}

std::vector<Monitor> randrMonitors(xcb_connection_t* connection, const xcb_screen_t& screen) {
  std::vector<Monitor> monitors;
  if (!present(connection, &xcb_randr_id)) return monitors;
  Owned<xcb_randr_query_version_reply_t> version(
      xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr), &std::free);
  // The monitor request exists from 1.5 on: 1.4 is turned away, while a major version of 2 would
  // pass with any minor number.
  if (version == nullptr || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5)) {
    return monitors;
  }
  // The final 1 limits the answer to active monitors.
  Owned<xcb_randr_get_monitors_reply_t> reply(
      xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, screen.root, 1), nullptr),
      &std::free);
  if (reply == nullptr) return monitors;
  // Each record carries its own list of outputs, so records differ in length and must be walked
  // with the iterator, not indexed.
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
       xcb_randr_monitor_info_next(&it)) {
    monitors.push_back({rectOf(it.data->x, it.data->y, it.data->width, it.data->height), it.data->primary != 0});
  }
  return monitors;
}

std::vector<Monitor> xineramaScreens(xcb_connection_t* connection) {
  std::vector<Monitor> monitors;
  if (!present(connection, &xcb_xinerama_id)) return monitors;
  Owned<xcb_xinerama_is_active_reply_t> active(
      xcb_xinerama_is_active_reply(connection, xcb_xinerama_is_active(connection), nullptr), &std::free);
  // The extension can be present yet switched off, and then its screens are not asked for.
  if (active == nullptr || active->state == 0) return monitors;
  Owned<xcb_xinerama_query_screens_reply_t> reply(
      xcb_xinerama_query_screens_reply(connection, xcb_xinerama_query_screens(connection), nullptr), &std::free);
  if (reply == nullptr) return monitors;
  const xcb_xinerama_screen_info_t* screens = xcb_xinerama_query_screens_screen_info(reply.get());
  const int count = xcb_xinerama_query_screens_screen_info_length(reply.get());
  // These records have a fixed size, so plain indexing works here.
  for (int i = 0; i < count; ++i) {
    monitors.push_back({rectOf(screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height), i == 0});
  }
  return monitors;
}

}  // namespace

PixelRect primaryMonitor(xcb_connection_t* connection, const xcb_screen_t& screen) {
  const PixelRect whole{0, 0, screen.width_in_pixels, screen.height_in_pixels};
  auto monitors = randrMonitors(connection, screen);
  if (monitors.empty()) monitors = xineramaScreens(connection);
  return primaryMonitorOf(monitors, whole);
}

}  // namespace kismo::x11
