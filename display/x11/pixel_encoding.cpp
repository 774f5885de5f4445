/*
 * Turns ARGB images into the bytes an X server takes. An encoder is built from channel masks or
 * from a palette; pack() then maps the colours of the rows asked for through pixelOf() and writes
 * each pixel with store(). For palettes, coloursByUse() ranks an image's colours so that a caller
 * can add the commonest first, and nearestEntry() answers for the others.
 */
#include "display/x11/pixel_encoding.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace kismo::x11 {
namespace {

// An 8-bit channel scaled to the field `mask` names, rounded.
std::uint32_t scaledInto(std::uint32_t channel, std::uint32_t mask) {
  // countr_zero gives 32 for an empty mask, and shifting by 32 is undefined, so a missing channel
  // ends here.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t top = mask >> shift;
  // For mask 0xF800 the shift is 11 and top is 31: channel 128 gives (128 * 31 + 127) / 255 = 16,
  // placed as 0x8000. The mask's bits must be contiguous for this scaling to hold.
  return static_cast<std::uint32_t>((channel * top + 127) / 255) << shift;
}

int squaredDistance(std::uint32_t a, std::uint32_t b) {
  const auto channel = [](std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); };
  const int red = channel(a, 16) - channel(b, 16);
  const int green = channel(a, 8) - channel(b, 8);
  const int blue = channel(a, 0) - channel(b, 0);
  // Weighted as the eye weighs them: green counts most, blue least.
  return 3 * red * red + 4 * green * green + 2 * blue * blue;
}

void store(std::uint8_t* at, std::uint32_t pixel, int bytes, bool mostSignificantFirst) {
  for (int i = 0; i < bytes; ++i) {
    // Shifting instead of copying memory keeps the result independent of this machine's own byte
    // order.
    const int shift = 8 * (mostSignificantFirst ? bytes - 1 - i : i);
    at[i] = static_cast<std::uint8_t>(pixel >> shift);
  }
}

}  // namespace

PixelEncoder PixelEncoder::ofMasks(ImageLayout layout, ChannelMasks masks, int depth) {
  PixelEncoder encoder;
  encoder.layout_ = layout;
  encoder.masks_ = masks;
  // A shift by 32 would be undefined, so depth 32 gets its full mask directly. With 8-8-8 masks
  // that leaves 0xFF000000 in opaqueBits_; depth 24 leaves 0.
  const std::uint32_t depthBits = depth >= 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
  encoder.opaqueBits_ = depthBits & ~(masks.red | masks.green | masks.blue);
  return encoder;
}

PixelEncoder PixelEncoder::ofPalette(ImageLayout layout, std::vector<PaletteEntry> palette) {
  PixelEncoder encoder;
  encoder.layout_ = layout;
  encoder.indexed_ = true;
  encoder.palette_ = std::move(palette);
  return encoder;
}

std::uint32_t PixelEncoder::pixelOf(std::uint32_t argb) const {
  if (indexed_) return palette_.empty() ? 0 : nearestEntry(palette_, argb & 0xFFFFFF).pixel;
  return scaledInto((argb >> 16) & 0xFF, masks_.red) | scaledInto((argb >> 8) & 0xFF, masks_.green) |
         scaledInto(argb & 0xFF, masks_.blue) | opaqueBits_;
}

std::size_t PixelEncoder::rowBytes(std::int32_t width) const {
  const std::size_t bits = static_cast<std::size_t>(std::max(width, 0)) * layout_.bitsPerPixel;
  const std::size_t pad = static_cast<std::size_t>(std::max(layout_.scanlinePad, 8));
  // Rounds up to whole pads before turning bits into bytes: three 16-bit pixels are 48 bits,
  // padded to 64, so 8 bytes.
  return (bits + pad - 1) / pad * pad / 8;
}

std::vector<std::uint8_t> PixelEncoder::pack(const render::ArgbImage& image, std::int32_t top,
                                             std::int32_t rows) const {
  const std::size_t stride = rowBytes(image.width());
  const int bytes = layout_.bitsPerPixel / 8;
  std::vector<std::uint8_t> packed(stride * static_cast<std::size_t>(std::max(rows, 0)));
  // Text and frames repeat few colours: each is looked up once.
  std::unordered_map<std::uint32_t, std::uint32_t> known;
  for (std::int32_t y = 0; y < rows; ++y) {
    std::uint8_t* out = packed.data() + stride * static_cast<std::size_t>(y);
    for (std::int32_t x = 0; x < image.width(); ++x) {
      // Alpha goes first, so pixels that differ only in alpha share one entry in known.
      const std::uint32_t colour = image.pixel(x, top + y) & 0xFFFFFF;
      auto found = known.find(colour);
      if (found == known.end()) found = known.emplace(colour, pixelOf(colour)).first;
      store(out + static_cast<std::size_t>(x) * bytes, found->second, bytes, layout_.mostSignificantFirst);
    }
  }
  return packed;
}

std::vector<std::uint32_t> coloursByUse(const render::ArgbImage& image) {
  std::unordered_map<std::uint32_t, std::size_t> uses;
  for (std::int32_t y = 0; y < image.height(); ++y) {
    for (std::int32_t x = 0; x < image.width(); ++x) ++uses[image.pixel(x, y) & 0xFFFFFF];
  }
  std::vector<std::pair<std::uint32_t, std::size_t>> counted(uses.begin(), uses.end());
  std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) {
    // Equal counts fall back to the colour value, because the map's own order is unspecified and
    // the ranking would otherwise vary.
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  std::vector<std::uint32_t> colours;
  colours.reserve(counted.size());
  for (const auto& [colour, count] : counted) colours.push_back(colour);
  return colours;
}

const PaletteEntry& nearestEntry(const std::vector<PaletteEntry>& palette, std::uint32_t rgb) {
  // On equal distance the earlier entry wins, as min_element returns the first smallest.
  return *std::min_element(palette.begin(), palette.end(), [rgb](const PaletteEntry& a, const PaletteEntry& b) {
    return squaredDistance(a.rgb, rgb) < squaredDistance(b.rgb, rgb);
  });
}

}  // namespace kismo::x11
