#include "display/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

namespace kismo::render {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kCriticalRed = 0xD32F2F;
constexpr std::uint32_t kInformationBlue = 0x1E6FD0;

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// A raised bevel: the outer half of its rings light on the top and left,
// darkest on the bottom and right; the inner half face-coloured and
// shadowed, so a bevel drawn thicker for a denser screen keeps its look.
// Sunken swaps light and dark.
void drawBevel(ArgbImage& image, const FormScene& scene, const SceneBevel& bevel) {
  PixelRect r = bevel.rect;
  const std::uint32_t outerLight = bevel.raised ? scene.frameLight : scene.frameDarkShadow;
  const std::uint32_t outerDark = bevel.raised ? scene.frameDarkShadow : scene.frameLight;
  const std::uint32_t innerLight = bevel.raised ? scene.frameFace : scene.frameShadow;
  const std::uint32_t innerDark = bevel.raised ? scene.frameShadow : scene.frameFace;
  for (int ring = 0; ring < bevel.thickness && r.right - r.left > 1 && r.bottom - r.top > 1; ++ring) {
    const bool outer = ring < (bevel.thickness + 1) / 2;
    const std::uint32_t light = outer ? outerLight : innerLight;
    const std::uint32_t dark = outer ? outerDark : innerDark;
    image.fill(r.left, r.top, r.right, r.top + 1, light);
    image.fill(r.left, r.top, r.left + 1, r.bottom, light);
    image.fill(r.left, r.bottom - 1, r.right, r.bottom, dark);
    image.fill(r.right - 1, r.top, r.right, r.bottom, dark);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
}

// How much of the pixel centred at (x, y) a shape covers, from its signed
// distance (negative inside) in pixels.
std::uint32_t coverage(double distance) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(0.5 - distance, 0.0, 1.0) * 255));
}

double distanceToSegment(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// The critical icon is a red disc with a white cross; the information icon
// a blue disc with a white "i".
void drawIcon(ArgbImage& image, SceneIcon icon, const PixelRect& rect) {
  const PixelRect area = intersection(rect, {0, 0, image.width(), image.height()});
  const double size = std::min(rect.right - rect.left, rect.bottom - rect.top);
  if (size <= 0) return;
  const double cx = rect.left + size / 2, cy = rect.top + size / 2, radius = size / 2 - 0.5;
  const double stroke = std::max(1.0, size / 10);
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    for (std::int32_t x = area.left; x < area.right; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      image.blend(x, y, icon == SceneIcon::kCritical ? kCriticalRed : kInformationBlue,
                  coverage(std::hypot(px - cx, py - cy) - radius));
      double mark;
      if (icon == SceneIcon::kCritical) {
        const double arm = size * 0.2;
        mark = std::min(distanceToSegment(px, py, cx - arm, cy - arm, cx + arm, cy + arm),
                        distanceToSegment(px, py, cx - arm, cy + arm, cx + arm, cy - arm)) -
               stroke / 2;
      } else {
        const double stem = distanceToSegment(px, py, cx, cy - size * 0.05, cx, cy + size * 0.25) - stroke / 2;
        const double dot = std::hypot(px - cx, py - (cy - size * 0.22)) - stroke * 0.7;
        mark = std::min(stem, dot);
      }
      image.blend(x, y, kWhite, coverage(mark));
    }
  }
}

}  // namespace

ArgbImage renderScene(const FormScene& scene, TextEngine& text) {
  ArgbImage image(scene.width, scene.height, 0xFF000000u | scene.frameFace);
  const PixelRect client = intersection(scene.clientArea, {0, 0, image.width(), image.height()});
  image.fill(client.left, client.top, client.right, client.bottom, scene.background);
  for (const auto& bevel : scene.bevels) drawBevel(image, scene, bevel);
  if (scene.icon != SceneIcon::kNone) drawIcon(image, scene.icon, scene.iconRect);
  for (const auto& line : scene.texts) {
    text.drawLine(image, client, scene.font, scene.textColour, line.left, line.top, line.text);
  }
  return image;
}

}  // namespace kismo::render
