/*
 * Allocates the pixels and fills rectangles clipped to the image.
 */
#include "display/render/argb_image.h"

#include <algorithm>

namespace kismo::render {

// Negative sizes become 0 and give an empty image. pixels_ is sized from the members, which are
// declared, and so initialised, before it.
ArgbImage::ArgbImage(std::int32_t width, std::int32_t height, std::uint32_t fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill) {}

void ArgbImage::fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                     std::uint32_t rgb) {
  // On an image 100 wide, edges -20 and 150 become 0 and 100, while 120 and 150 both become 100
  // and fill nothing.
  const auto x0 = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, width_));
  const auto x1 = static_cast<std::int32_t>(std::clamp<std::int64_t>(right, 0, width_));
  const auto y0 = static_cast<std::int32_t>(std::clamp<std::int64_t>(top, 0, height_));
  const auto y1 = static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, 0, height_));
  for (std::int32_t y = y0; y < y1; ++y) std::fill(row(y) + x0, row(y) + x1, 0xFF000000u | rgb);
}

}  // namespace kismo::render
