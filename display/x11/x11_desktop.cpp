/*
 * Reads root and client window properties to find the work area, and resource text to find the
 * font resolution. workAreaOf() prefers the current desktop's rectangle and otherwise intersects
 * what screenLessStruts() leaves for each listed client. Replies pass through checked(), and
 * valuesOf() only views their memory, so a reply must outlive its span. dotsPerInchOf() stands
 * apart and makes no X call.
 */
#include "display/x11/x11_desktop.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace kismo::x11 {
namespace {

constexpr double kDefaultDotsPerInch = 96;

// xcb allocates replies with malloc, so they must go to free, not delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

// A reply of 32-bit values, or null.
PropertyReply checked(xcb_get_property_reply_t* raw) {
  PropertyReply reply(raw);
  // A property that is not set still brings a reply, with type None. The format test is what lets
  // valuesOf() read the data as 32-bit values.
  if (reply && (reply->format != 32 || reply->type == XCB_ATOM_NONE)) reply.reset();
  return reply;
}

PropertyReply cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                        xcb_atom_t type, std::uint32_t longs) {
  if (property == XCB_ATOM_NONE) return nullptr;
  return checked(xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, longs), nullptr));
}

std::span<const std::uint32_t> valuesOf(const PropertyReply& reply) {
  if (!reply) return {};
  // xcb gives the length in bytes, hence the division by 4.
  return {static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())),
          static_cast<std::size_t>(xcb_get_property_value_length(reply.get()) / 4)};
}

}  // namespace

PixelRect screenLessStruts(const PixelRect& screen, const std::uint32_t* struts, int count) {
  PixelRect area = screen;
  // A client without struts arrives here as a null pointer with count 0 and leaves the screen
  // whole.
  if (count < 4) return area;
  const auto reach = [](std::uint32_t value, std::int32_t limit) {
    // The comparison is unsigned, so a huge value is held to the limit before the cast could make
    // it negative.
    return static_cast<std::int32_t>(std::min<std::uint32_t>(value, static_cast<std::uint32_t>(limit)));
  };
  const std::int32_t width = screen.right - screen.left;
  const std::int32_t height = screen.bottom - screen.top;
  area.left = std::max(area.left, screen.left + reach(struts[0], width));
  area.right = std::min(area.right, screen.right - reach(struts[1], width));
  area.top = std::max(area.top, screen.top + reach(struts[2], height));
  area.bottom = std::min(area.bottom, screen.bottom - reach(struts[3], height));
  return area;
}

PixelRect workAreaOf(xcb_connection_t* connection, const xcb_screen_t& screen, const DesktopAtoms& atoms) {
  const PixelRect whole{0, 0, screen.width_in_pixels, screen.height_in_pixels};
  // Both questions go out before either answer is read: one round trip.
  constexpr std::uint32_t kDesktops = 64;
  const auto desktopCookie =
      xcb_get_property(connection, 0, screen.root, atoms.currentDesktop, XCB_ATOM_CARDINAL, 0, 1);
  const auto areaCookie =
      xcb_get_property(connection, 0, screen.root, atoms.workArea, XCB_ATOM_CARDINAL, 0, 4 * kDesktops);
  const auto desktopReply = checked(xcb_get_property_reply(connection, desktopCookie, nullptr));
  const auto areaReply = checked(xcb_get_property_reply(connection, areaCookie, nullptr));
  const auto desktop = valuesOf(desktopReply);
  // With no answer about the current desktop, the first desktop's area is used.
  const std::uint32_t current = desktop.empty() ? 0 : desktop[0];
  const auto areas = valuesOf(areaReply);
  // Each desktop has four values: desktop 2 starts at index 8 and needs 12 of them. Testing
  // current first also keeps current + 1 from wrapping to 0.
  if (current < kDesktops && areas.size() >= 4 * (current + 1)) {
    const auto* area = areas.data() + 4 * current;
    // The property holds x, y, width and height: 0, 30, 1024, 738 becomes the edges 0, 30, 1024,
    // 768.
    const PixelRect found{static_cast<std::int32_t>(area[0]), static_cast<std::int32_t>(area[1]),
                          static_cast<std::int32_t>(area[0] + area[2]), static_cast<std::int32_t>(area[1] + area[3])};
    if (found.right > found.left && found.bottom > found.top) return found;
  }

  // No window manager answer: the panels' own struts.
  PixelRect area = whole;
  const auto clients = cardinals(connection, screen.root, atoms.clientList, XCB_ATOM_WINDOW, 4096);
  for (const std::uint32_t client : valuesOf(clients)) {
    auto struts = cardinals(connection, client, atoms.strutPartial, XCB_ATOM_CARDINAL, 12);
    // The older property is asked for only when the partial one is missing; its four values have
    // the same order as the partial one's first four.
    if (!struts) struts = cardinals(connection, client, atoms.strut, XCB_ATOM_CARDINAL, 4);
    const auto values = valuesOf(struts);
    // Each client is measured against the whole screen and then intersected, so panels on one edge
    // overlap and do not add up: 30 and 40 at the bottom take 40.
    const PixelRect less = screenLessStruts(whole, values.data(), static_cast<int>(values.size()));
    area = {std::max(area.left, less.left), std::max(area.top, less.top), std::min(area.right, less.right),
            std::min(area.bottom, less.bottom)};
  }
  return area.right > area.left && area.bottom > area.top ? area : whole;
}

double dotsPerInchOf(std::string_view resources) {
  constexpr std::string_view kKey = "Xft.dpi:";
  for (std::size_t at = 0; at < resources.size();) {
    // Without a further newline find gives npos, and min brings it back to the end of the text, so
    // an unterminated last line still counts.
    const std::size_t end = std::min(resources.find('\n', at), resources.size());
    std::string_view line = resources.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    double dpi = 0;
    // from_chars takes a point as the decimal sign in any locale, but it does not skip leading
    // blanks, which is why they are removed above.
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), dpi);
    (void)rest;
    // An unusable value does not end the search, as a later line may still hold a good one.
    if (error == std::errc() && dpi >= 24 && dpi <= 1200) return dpi;
  }
  return kDefaultDotsPerInch;
}

}  // namespace kismo::x11
