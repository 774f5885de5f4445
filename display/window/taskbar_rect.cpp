/*
 * Compares the work area with the screen edge by edge and returns the bar for the first edge that
 * is drawn in. The order of the tests therefore decides which edge counts when several are
 * reserved, and the last return covers none.
 */
#include "display/window/taskbar_rect.h"

namespace kismo {

PixelRect taskbarFromWorkArea(const PixelRect& screen, const PixelRect& available) {
  constexpr int kOverhang = 2;
  const int outerLeft = screen.left - kOverhang;
  const int outerTop = screen.top - kOverhang;
  const int outerRight = screen.right + kOverhang;
  const int outerBottom = screen.bottom + kOverhang;
  if (available.bottom < screen.bottom) return {outerLeft, available.bottom, outerRight, outerBottom};
  if (available.top > screen.top) return {outerLeft, outerTop, outerRight, available.top};
  if (available.left > screen.left) return {outerLeft, outerTop, available.left, outerBottom};
  if (available.right < screen.right) return {available.right, outerTop, outerRight, outerBottom};
  return {outerLeft, screen.bottom, outerRight, outerBottom};
}

}  // namespace kismo
