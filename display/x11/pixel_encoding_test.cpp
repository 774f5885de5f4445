/*
 * Checks pixel values, row bytes and palette matching against tables worked out by hand. Single
 * colours go through pixelOf() under various masks, then short images go through pack() under
 * various layouts, and last come the nearest-cell search and the colour count. No X server is
 * needed, since layout, masks and palette are plain values.
 */
#include "display/x11/pixel_encoding.h"

#include <gtest/gtest.h>

#include <vector>

namespace kismo::x11 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A one-row image of the given colours.
render::ArgbImage rowOf(const std::vector<std::uint32_t>& colours) {
  render::ArgbImage image(static_cast<std::int32_t>(colours.size()), 1);
  // Alpha is set to full here so that the tests can write plain 0xRRGGBB colours.
  for (std::size_t x = 0; x < colours.size(); ++x) image.row(0)[x] = 0xFF000000u | colours[x];
  return image;
}

TEST(PixelEncoder, PutsEachChannelIntoTheVisualsBitFields) {
  constexpr ImageLayout k32{32, 32, false};
  constexpr ImageLayout k16{16, 32, false};
  struct Case {
    const char* visual;
    ImageLayout layout;
    ChannelMasks masks;
    int depth;
    std::uint32_t colour;
    std::uint32_t pixel;
  };
  // Grey in 5-6-5: 128 becomes 16 of 31 in red and blue and 32 of 63 in green, so 0x8000 | 0x400 |
  // 0x10 = 0x8410. In 10-10-10 it becomes 514 of 1023, which is 0x202 in each field.
  const Case cases[] = {
      {"24-bit", k32, {0xFF0000, 0xFF00, 0xFF}, 24, 0x123456, 0x123456},
      {"32-bit with alpha", k32, {0xFF0000, 0xFF00, 0xFF}, 32, 0x123456, 0xFF123456},
      {"24-bit, blue high", k32, {0xFF, 0xFF00, 0xFF0000}, 24, 0x123456, 0x563412},
      {"16-bit 5-6-5, red", k16, {0xF800, 0x7E0, 0x1F}, 16, 0xFF0000, 0xF800},
      {"16-bit 5-6-5, grey", k16, {0xF800, 0x7E0, 0x1F}, 16, 0x808080, 0x8410},
      {"16-bit 5-6-5, white", k16, {0xF800, 0x7E0, 0x1F}, 16, 0xFFFFFF, 0xFFFF},
      {"15-bit 5-5-5, green", k16, {0x7C00, 0x3E0, 0x1F}, 15, 0x00FF00, 0x3E0},
      {"30-bit 10-10-10, red", k32, {0x3FF00000, 0xFFC00, 0x3FF}, 30, 0xFF0000, 0x3FF00000},
      {"30-bit 10-10-10, blue", k32, {0x3FF00000, 0xFFC00, 0x3FF}, 30, 0x0000FF, 0x3FF},
      {"30-bit 10-10-10, mid grey", k32, {0x3FF00000, 0xFFC00, 0x3FF}, 30, 0x808080, 0x20280A02},
      {"8-bit 3-3-2", {8, 32, false}, {0x7, 0x38, 0xC0}, 8, 0xFFFFFF, 0xFF},
  };
  // Full alpha goes in, yet the 24-bit cases come out with a zero top byte: the 0xFF at depth 32
  // comes from the bits outside the masks, not from the colour.
  for (const auto& c : cases) {
    EXPECT_EQ(PixelEncoder::ofMasks(c.layout, c.masks, c.depth).pixelOf(0xFF000000u | c.colour), c.pixel)
        << c.visual;
  }
}

TEST(PixelEncoder, LaysRowsOutInTheServersByteOrderAndPadding) {
  const auto image = rowOf({0xFF0000, 0x0000FF, 0xFFFFFF});
  struct Case {
    const char* layout;
    PixelEncoder encoder;
    Bytes bytes;
  };
  const ChannelMasks rgb565{0xF800, 0x7E0, 0x1F};
  const ChannelMasks rgb888{};
  // Padding to 32 bits turns 6 bytes of 16-bit pixels into 8 and 9 bytes of 24-bit pixels into 12,
  // while 12 bytes of 32-bit pixels need none. In the palette case the bytes are cell numbers: red
  // lies nearest cell 9, blue cell 7 and white cell 4.
  const Case cases[] = {
      {"16 bits, least significant byte first", PixelEncoder::ofMasks({16, 32, false}, rgb565, 16),
       {0x00, 0xF8, 0x1F, 0x00, 0xFF, 0xFF, 0, 0}},
      {"16 bits, most significant byte first", PixelEncoder::ofMasks({16, 32, true}, rgb565, 16),
       {0xF8, 0x00, 0x00, 0x1F, 0xFF, 0xFF, 0, 0}},
      {"24 bits in three bytes", PixelEncoder::ofMasks({24, 32, false}, rgb888, 24),
       {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0, 0}},
      {"32 bits", PixelEncoder::ofMasks({32, 32, false}, rgb888, 24),
       {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00}},
      {"8 bits of a palette", PixelEncoder::ofPalette({8, 32, false}, {{7, 0x0000F0}, {9, 0xF00000}, {4, 0xE0E0E0}}),
       {9, 7, 4, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.encoder.pack(image, 0, 1), c.bytes) << c.layout;
}

TEST(PixelEncoder, PacksTheRowsAskedFor) {
  render::ArgbImage image(2, 3, 0xFF000000u);
  // Only the middle row turns blue, so packing from row 1 must give two blue cells and then two
  // black ones; starting at row 0 would reverse them.
  image.fill(0, 1, 2, 2, 0x0000FF);
  const auto encoder = PixelEncoder::ofPalette({8, 8, false}, {{0, 0x000000}, {1, 0x0000FF}});
  EXPECT_EQ(encoder.pack(image, 1, 2), (Bytes{1, 1, 0, 0}));
}

TEST(Palette, MatchesTheNearestColourAndCountsColoursByUse) {
  const std::vector<PaletteEntry> palette{{0, 0x000000}, {1, 0xFFFFFF}, {2, 0xC0C0C0}, {3, 0x000080}};
  EXPECT_EQ(nearestEntry(palette, 0x101010).pixel, 0u);
  // 0xB0B0B0 is 16 per channel away from the grey 0xC0C0C0 but 79 away from white.
  EXPECT_EQ(nearestEntry(palette, 0xB0B0B0).pixel, 2u);
  EXPECT_EQ(nearestEntry(palette, 0x0000A0).pixel, 3u);
  EXPECT_EQ(nearestEntry(palette, 0xF8F8F8).pixel, 1u);
  // An empty palette must give 0 before nearestEntry() is reached, as that needs at least one
  // entry.
  EXPECT_EQ(PixelEncoder::ofPalette({8, 32, false}, {}).pixelOf(0xFFFFFFFF), 0u);

  // Blue occurs three times, red twice and green once, so the order here does not depend on the
  // rule for ties.
  EXPECT_EQ(coloursByUse(rowOf({0x0000FF, 0xFF0000, 0x0000FF, 0x00FF00, 0x0000FF, 0xFF0000})),
            (std::vector<std::uint32_t>{0x0000FF, 0xFF0000, 0x00FF00}));
}

}  // namespace
}  // namespace kismo::x11
