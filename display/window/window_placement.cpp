#include "display/window/window_placement.h"

#include <algorithm>

#include "common/text.h"

namespace kismo {
namespace {

// Against the taskbar: which side it lies on is read from where its
// rectangle reaches past the screen.
TwipPoint besideTaskbar(double width, double height, FortuneScreen& screen) {
  const PixelRect bar = screen.taskbarRect();
  const double centredLeft = (screen.width() - width) / 2;
  const double centredTop = (screen.height() - height) / 2;
  if (bar.top >= 0) return {centredLeft, bar.top * screen.twipsPerPixelY() - height};  // bottom
  if (bar.left > 0) return {bar.left * screen.twipsPerPixelX() - width, centredTop};    // right
  if (bar.right > bar.bottom) return {centredLeft, bar.bottom * screen.twipsPerPixelY()};  // top
  return {bar.right * screen.twipsPerPixelX(), centredTop};                                // left
}

}  // namespace

PlacementMode placementModeFor(std::u16string_view showPosition) {
  if (equalsIgnoringAsciiCase(showPosition, u"CENTER")) return PlacementMode::kCenter;
  if (equalsIgnoringAsciiCase(showPosition, u"APPBAR")) return PlacementMode::kAppBar;
  return PlacementMode::kRandom;
}

TwipPoint placementFor(PlacementMode mode, double width, double height, FortuneScreen& screen,
                       RandomSource& random) {
  switch (mode) {
    case PlacementMode::kCenter:
      return {(screen.width() - width) / 2, (screen.height() - height) / 2};
    case PlacementMode::kAppBar:
      return besideTaskbar(width, height, screen);
    case PlacementMode::kRandom:
      break;
  }
  const double left = (screen.width() - width) * random.next();
  const double top = (screen.height() - height) * random.next();
  return {left, top};
}

TwipPoint keptInside(TwipPoint corner, double width, double height, const PixelRect& area,
                     FortuneScreen& screen) {
  const auto keep = [](double at, double size, double low, double high) {
    return std::max(low, std::min(at, high - size));
  };
  return {keep(corner.left, width, area.left * screen.twipsPerPixelX(), area.right * screen.twipsPerPixelX()),
          keep(corner.top, height, area.top * screen.twipsPerPixelY(), area.bottom * screen.twipsPerPixelY())};
}

void placeFortuneWindow(FortuneForm& form, FortuneScreen& screen, std::u16string_view showPosition,
                        RandomSource& random, const std::optional<PixelRect>& confine) {
  TwipPoint corner =
      placementFor(placementModeFor(showPosition), form.formWidth(), form.formHeight(), screen, random);
  if (confine) corner = keptInside(corner, form.formWidth(), form.formHeight(), *confine, screen);
  form.moveForm(corner.left, corner.top);
  form.setTopmost(true);
  form.showForm();
}

}  // namespace kismo
