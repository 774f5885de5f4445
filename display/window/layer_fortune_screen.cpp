/*
 * Queries the window layer afresh on every call, so a changed screen shows at once; twips per
 * pixel are 1440 over the dots per inch, 15 at 96, and a 640 pixel width comes out as 9600 twips.
 */
#include "display/window/layer_fortune_screen.h"

#include "display/window/taskbar_rect.h"

namespace kismo {
namespace {

constexpr double kTwipsPerInch = 1440;

}  // namespace

double LayerFortuneScreen::twipsPerPixelX() { return kTwipsPerInch / layer_.dotsPerInch(); }
double LayerFortuneScreen::twipsPerPixelY() { return kTwipsPerInch / layer_.dotsPerInch(); }

double LayerFortuneScreen::width() {
  const PixelRect screen = layer_.screenRect();
  return (screen.right - screen.left) * twipsPerPixelX();
}

double LayerFortuneScreen::height() {
  const PixelRect screen = layer_.screenRect();
  return (screen.bottom - screen.top) * twipsPerPixelY();
}

PixelRect LayerFortuneScreen::taskbarRect() {
  return taskbarFromWorkArea(layer_.screenRect(), layer_.workArea());
}

}  // namespace kismo
