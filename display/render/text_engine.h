// What a window layer back end needs of text: a font's line metrics, the
// width of a line, and drawing a line into a form's image. The scene
// renderer draws every text of a scene through it. Linux back ends use
// `TextRenderer` (fontconfig, FreeType, HarfBuzz, FriBidi); the Windows back
// end has the platform's own (display/windows/gdi_text.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "display/layer/scene.h"
#include "display/render/argb_image.h"

namespace kismo::render {

class TextEngine {
 public:
  virtual ~TextEngine() = default;

  // Line height and ascent of the font at the size asked, in pixels.
  virtual FontMetrics fontMetrics(const FontRequest& font) = 0;

  // The advance width of one line (no line breaks) in pixels, rounded up.
  virtual std::int64_t textWidth(const FontRequest& font, std::u16string_view line) = 0;

  // Draws one line with its top left corner at `left`, `top`, in an
  // 0xRRGGBB colour; only pixels inside `clip` (and the image) change.
  virtual void drawLine(ArgbImage& image, const PixelRect& clip, const FontRequest& font, RgbValue colour,
                        std::int64_t left, std::int64_t top, std::u16string_view line) = 0;
};

}  // namespace kismo::render
