// A picture in memory that a window layer back end puts on the screen:
// 32-bit pixels 0xAARRGGBB, row after row, opaque (alpha 0xFF).
#pragma once

#include <cstdint>
#include <vector>

namespace kismo::render {

class ArgbImage {
 public:
  ArgbImage() = default;
  ArgbImage(std::int32_t width, std::int32_t height, std::uint32_t fill = 0xFF000000u);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  const std::uint32_t* data() const { return pixels_.data(); }
  std::uint32_t* row(std::int32_t y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
  }

  // Fills the part of the rectangle [left, right) x [top, bottom) that
  // lies on the image with an 0xRRGGBB colour.
  void fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, std::uint32_t rgb);

  // Lays an 0xRRGGBB colour over pixel (x, y), which must lie on the
  // image, with a coverage of 0 (none) to 255 (all).
  void blend(std::int32_t x, std::int32_t y, std::uint32_t rgb, std::uint32_t coverage) {
    std::uint32_t& target = row(y)[x];
    if (coverage >= 255) {
      target = 0xFF000000u | rgb;
      return;
    }
    const auto mix = [coverage](std::uint32_t under, std::uint32_t over) {
      return (over * coverage + under * (255 - coverage) + 127) / 255;
    };
    target = 0xFF000000u | (mix((target >> 16) & 0xFF, (rgb >> 16) & 0xFF) << 16) |
             (mix((target >> 8) & 0xFF, (rgb >> 8) & 0xFF) << 8) | mix(target & 0xFF, rgb & 0xFF);
  }

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace kismo::render
