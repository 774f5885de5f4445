// Our ARGB image in the pixel format of an X visual. A decomposed visual
// (TrueColor, DirectColor with a linear colormap) keeps red, green and blue
// in bit fields that its masks name: 5-6-5 at depth 16, 8-8-8 at 24,
// 10-10-10 at 30, any field order. An indexed visual (PseudoColor,
// StaticColor, the grey ones) keeps a colormap cell number: each colour
// becomes the cell whose colour lies nearest. The rows are laid out as
// the server takes a Z-pixmap image: its bits per pixel, its byte order
// and its row padding.
#pragma once

#include <cstdint>
#include <vector>

#include "display/render/argb_image.h"

namespace kismo::x11 {

// How the server lays out an image of the visual's depth.
struct ImageLayout {
  int bitsPerPixel = 32;           // 8, 16, 24 or 32
  int scanlinePad = 32;            // each row is padded to this many bits
  bool mostSignificantFirst = false;  // the server's image byte order
};

// The bit fields of a decomposed visual.
struct ChannelMasks {
  std::uint32_t red = 0xFF0000;
  std::uint32_t green = 0x00FF00;
  std::uint32_t blue = 0x0000FF;
};

// One colormap cell: its number and the colour it shows (0xRRGGBB).
struct PaletteEntry {
  std::uint32_t pixel = 0;
  std::uint32_t rgb = 0;
};

class PixelEncoder {
 public:
  // A decomposed visual of `depth` bits: the bits of the depth outside the
  // three masks (a depth-32 visual's alpha) are set, so the pixel is opaque.
  static PixelEncoder ofMasks(ImageLayout layout, ChannelMasks masks, int depth);

  // An indexed visual whose usable cells are `palette` (none: black).
  static PixelEncoder ofPalette(ImageLayout layout, std::vector<PaletteEntry> palette);

  bool indexed() const { return indexed_; }
  const std::vector<PaletteEntry>& palette() const { return palette_; }
  void addToPalette(const PaletteEntry& entry) { palette_.push_back(entry); }

  // The pixel value of an 0xAARRGGBB colour.
  std::uint32_t pixelOf(std::uint32_t argb) const;

  // The bytes of one padded row of `width` pixels.
  std::size_t rowBytes(std::int32_t width) const;

  // Rows [top, top + rows) of the image, laid out for the server.
  std::vector<std::uint8_t> pack(const render::ArgbImage& image, std::int32_t top, std::int32_t rows) const;

 private:
  ImageLayout layout_;
  bool indexed_ = false;
  ChannelMasks masks_;
  std::uint32_t opaqueBits_ = 0;
  std::vector<PaletteEntry> palette_;
};

// The image's distinct colours (0xRRGGBB), the most used first.
std::vector<std::uint32_t> coloursByUse(const render::ArgbImage& image);

// The entry whose colour lies nearest to `rgb` (the palette must not be
// empty).
const PaletteEntry& nearestEntry(const std::vector<PaletteEntry>& palette, std::uint32_t rgb);

}  // namespace kismo::x11
