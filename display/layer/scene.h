// The values the window layer and the shared renderer both speak: pixel
// rectangles, colours, fonts as the program asks for them, and the scene a
// window shows, with the one rule for keeping a rectangle inside another.
// Plain values, so that the renderer and the layer each include this and
// never each other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kismo {

// A rectangle in screen pixels; right and bottom lie just past the edge.
struct PixelRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The rectangle moved the least distance that keeps it inside `area`; one
// larger than the area keeps its left or top edge on the area's.
constexpr PixelRect keptInside(const PixelRect& rect, const PixelRect& area) {
  const auto keep = [](std::int32_t at, std::int32_t size, std::int32_t low, std::int32_t high) {
    return std::max(low, std::min(at, high - size));
  };
  const std::int32_t width = rect.right - rect.left;
  const std::int32_t height = rect.bottom - rect.top;
  const std::int32_t left = keep(rect.left, width, area.left, area.right);
  const std::int32_t top = keep(rect.top, height, area.top, area.bottom);
  return {left, top, left + width, top + height};
}

// A colour as 0xRRGGBB.
using RgbValue = std::uint32_t;

// A font as the program asks for it: a family name that fontconfig
// matches (the nearest installed family when none is called so), and a
// size in pixels (points times the screen's dots per inch / 72).
struct FontRequest {
  std::u16string family;
  double pixelSize = 16;

  friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

// How tall a font's lines are, in whole pixels: lines of a text stand
// `lineHeight` apart and their baseline lies `ascent` below their top.
struct FontMetrics {
  std::int32_t lineHeight = 0;
  std::int32_t ascent = 0;
};

// One line of text at its top left corner, in pixels from the form's top
// left corner (negative or past the form when only part of it shows). The
// line holds no line break; it is shaped and ordered as a whole, and
// characters its font lacks come from a fallback font.
struct SceneText {
  std::u16string text;
  std::int64_t left = 0;
  std::int64_t top = 0;
};

// A bevel `thickness` pixels wide along the inside of a rectangle: light
// on the top and left and dark on the bottom and right when raised, the
// other way round when sunken.
struct SceneBevel {
  PixelRect rect;
  std::int32_t thickness = 2;
  bool raised = true;
};

// The icons of message boxes.
enum class SceneIcon { kNone, kCritical, kInformation };

// Everything a form shows, drawn in this order: the background, the frame
// face between the form's edge and the client area, the bevels, the icon
// and the texts (clipped to the client area).
struct FormScene {
  std::int32_t width = 0;
  std::int32_t height = 0;
  PixelRect clientArea;
  RgbValue frameFace = 0xC0C0C0;
  RgbValue frameLight = 0xFFFFFF;
  RgbValue frameShadow = 0x808080;
  RgbValue frameDarkShadow = 0x000000;
  RgbValue background = 0xC0C0C0;
  std::vector<SceneBevel> bevels;
  SceneIcon icon = SceneIcon::kNone;
  PixelRect iconRect;
  FontRequest font;
  RgbValue textColour = 0x000000;
  std::vector<SceneText> texts;
};

}  // namespace kismo
