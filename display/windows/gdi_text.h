// Text on Windows through the platform's GDI. Fonts are asked for by face
// name and the font mapper picks the nearest installed one; ExtTextOutW
// orders right-to-left runs, shapes complex scripts and takes characters
// the font lacks from its linked fonts, as every Windows program's text
// does. A line is drawn in white on black, antialiased in grey, into a
// bitmap as large as the part of it that shows; its grey levels are then
// laid into the form's image in the text colour, so the scene renderer
// draws frames, icons and text the same way on every platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "display/render/text_engine.h"

namespace kismo::windows {

class GdiText final : public render::TextEngine {
 public:
  GdiText();
  ~GdiText() override;
  GdiText(const GdiText&) = delete;
  GdiText& operator=(const GdiText&) = delete;

  FontMetrics fontMetrics(const FontRequest& font) override;
  std::int64_t textWidth(const FontRequest& font, std::u16string_view line) override;
  void drawLine(render::ArgbImage& image, const PixelRect& clip, const FontRequest& font, RgbValue colour,
                std::int64_t left, std::int64_t top, std::u16string_view line) override;

 private:
  struct Gdi;
  std::unique_ptr<Gdi> gdi_;
};

}  // namespace kismo::windows
