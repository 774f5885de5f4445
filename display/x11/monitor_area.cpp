/*
 * Rectangle arithmetic without any X call: choosing a monitor, clipping a work area to it and
 * moving a rectangle to another origin. When choosing or clipping, a rectangle without width or
 * height counts as none, which is what leads to the fallbacks.
 */
#include "display/x11/monitor_area.h"

#include <algorithm>

namespace kismo::x11 {
namespace {

bool empty(const PixelRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

PixelRect primaryMonitorOf(const std::vector<Monitor>& monitors, const PixelRect& screen) {
  const auto usable = [](const Monitor& monitor) { return !empty(monitor.rect); };
  const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                    [&](const Monitor& monitor) { return monitor.primary && usable(monitor); });
  if (primary != monitors.end()) return primary->rect;
  const auto first = std::find_if(monitors.begin(), monitors.end(), usable);
  return first != monitors.end() ? first->rect : screen;
}

PixelRect workAreaOnMonitor(const PixelRect& workArea, const PixelRect& monitor) {
  // Rectangles that do not meet give crossed edges: a work area ending at 1000 and a monitor
  // starting at 1280 give left 1280, right 1000, which empty() catches.
  const PixelRect cut{std::max(workArea.left, monitor.left), std::max(workArea.top, monitor.top),
                      std::min(workArea.right, monitor.right), std::min(workArea.bottom, monitor.bottom)};
  return empty(cut) ? monitor : cut;
}

PixelRect relativeTo(const PixelRect& rect, const PixelRect& origin) {
  return {rect.left - origin.left, rect.top - origin.top, rect.right - origin.left, rect.bottom - origin.top};
}

}  // namespace kismo::x11
