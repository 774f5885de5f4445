// Text as the window layer's back ends measure and draw it: fonts chosen
// through fontconfig, with a fallback font for every character the chosen
// one lacks (CJK, emoji, other scripts); lines ordered by the Unicode
// bidirectional algorithm (FriBidi), so right-to-left and mixed lines read
// correctly; runs shaped with HarfBuzz (Arabic joins, ligatures, marks);
// glyphs rasterised antialiased by FreeType straight into the image,
// clipped, so a glyph larger than the window costs no more memory than the
// window. Colour emoji fonts (bitmap strikes) are scaled to the size asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "display/layer/scene.h"
#include "display/render/argb_image.h"
#include "display/render/text_engine.h"

namespace kismo::render {

class TextRenderer final : public TextEngine {
 public:
  // Keeps what fontconfig answers in the user's font cache (see
  // font_cache.h).
  TextRenderer();
  // The same with the cache in `fontCacheFile`; an empty name keeps none.
  explicit TextRenderer(std::string fontCacheFile);
  ~TextRenderer() override;
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Line height and ascent of the font (the family fontconfig matches, at
  // the size asked, in pixels).
  FontMetrics fontMetrics(const FontRequest& font) override;

  // The advance width of one line in pixels, rounded up.
  std::int64_t textWidth(const FontRequest& font, std::u16string_view line) override;

  // Draws one line with its top left corner at `left`, `top`, in an
  // 0xRRGGBB colour; only pixels inside `clip` (and the image) change.
  void drawLine(ArgbImage& image, const PixelRect& clip, const FontRequest& font, RgbValue colour,
                std::int64_t left, std::int64_t top, std::u16string_view line) override;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace kismo::render
