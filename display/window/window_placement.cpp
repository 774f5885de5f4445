/*
 * Turns a configured position into a window rectangle in three steps: the text gives a mode, the
 * mode gives a corner in twips, and the corner and size give whole pixels. Rounding waits for the
 * last step, so the centring and random arithmetic keeps its fractions. For a display server that
 * places windows itself, the mode becomes an anchor instead.
 */
#include "display/window/window_placement.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"

namespace kismo {
namespace {

// Against the panel's inner edge, centred along it.
TwipPoint besidePanel(double width, double height, const ScreenInfo& screen) {
  const Panel panel = screen.panel.value_or(panelOfWorkArea(screen.screen, screen.workArea));
  const double perPixel = twipsPerPixel(screen);
  const double centredLeft = ((screen.screen.right - screen.screen.left) * perPixel - width) / 2;
  const double centredTop = ((screen.screen.bottom - screen.screen.top) * perPixel - height) / 2;
  // With an inner edge at row 450 and 15 twips per pixel the edge is at 6750, so a form 1500 high
  // gets its top at 5250, row 350.
  const double edge = panel.innerEdge * perPixel;
  switch (panel.edge) {
    case PanelEdge::kBottom: return {centredLeft, edge - height};
    case PanelEdge::kTop: return {centredLeft, edge};
    case PanelEdge::kLeft: return {edge, centredTop};
    case PanelEdge::kRight: break;
  }
  return {edge - width, centredTop};
}

// Half the 32-bit range on either side keeps the difference of two clamped edges, a width or
// height, within 32 bits.
std::int32_t clampedPixel(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

PlacementMode placementModeFor(std::u16string_view showPosition) {
  if (equalsIgnoringAsciiCase(showPosition, u"CENTER")) return PlacementMode::kCenter;
  if (equalsIgnoringAsciiCase(showPosition, u"APPBAR")) return PlacementMode::kAppBar;
  return PlacementMode::kRandom;
}

FormAnchor anchorFor(PlacementMode mode) {
  switch (mode) {
    case PlacementMode::kCenter: return FormAnchor::kCentred;
    case PlacementMode::kAppBar: return FormAnchor::kAgainstPanel;
    case PlacementMode::kRandom: break;
  }
  return FormAnchor::kAtPosition;
}

// At 96 dots per inch this is 1440 / 96 = 15.
double twipsPerPixel(const ScreenInfo& screen) { return kTwipsPerInch / screen.dotsPerInch; }

// The comparisons are strict, so a work area equal to the screen reserves nothing and reaches the
// last return.
Panel panelOfWorkArea(const PixelRect& screen, const PixelRect& workArea) {
  if (workArea.bottom < screen.bottom) return {PanelEdge::kBottom, workArea.bottom};
  if (workArea.top > screen.top) return {PanelEdge::kTop, workArea.top};
  if (workArea.left > screen.left) return {PanelEdge::kLeft, workArea.left};
  if (workArea.right < screen.right) return {PanelEdge::kRight, workArea.right};
  return {PanelEdge::kBottom, screen.bottom};
}

TwipPoint placementFor(PlacementMode mode, double width, double height, const ScreenInfo& screen,
                       RandomSource& random) {
  const double perPixel = twipsPerPixel(screen);
  const double screenWidth = (screen.screen.right - screen.screen.left) * perPixel;
  const double screenHeight = (screen.screen.bottom - screen.screen.top) * perPixel;
  switch (mode) {
    case PlacementMode::kCenter:
      return {(screenWidth - width) / 2, (screenHeight - height) / 2};
    case PlacementMode::kAppBar:
      return besidePanel(width, height, screen);
    case PlacementMode::kRandom:
      break;
  }
  // The left is drawn before the top, and only this mode draws at all; changing either would shift
  // what a given sequence of numbers yields. A form wider than the screen makes the factor
  // negative.
  const double left = (screenWidth - width) * random.next();
  const double top = (screenHeight - height) * random.next();
  return {left, top};
}

// The size is rounded apart from the corner, so a form keeps its pixel size wherever it stands.
PixelRect outerRectOf(TwipPoint corner, TwipSize size, double twipsPerPixel) {
  const auto pixels = [twipsPerPixel](double twips) { return std::llround(twips / twipsPerPixel); };
  const std::int64_t left = pixels(corner.left);
  const std::int64_t top = pixels(corner.top);
  return {clampedPixel(left), clampedPixel(top),
          clampedPixel(left + std::max<std::int64_t>(1, pixels(size.width))),
          clampedPixel(top + std::max<std::int64_t>(1, pixels(size.height)))};
}

}  // namespace kismo
