/*
 * Decides the visual, depth, colormap and pixel encoder for drawing forms on an X screen.
 * chooseFormVisual() prefers TrueColor and falls back on the root visual's own class. Where cells
 * of a shared colormap must be asked for, it starts with black and white only, and
 * allocateColoursFor() adds more; it belongs before an image is packed, since the encoder can
 * match only against cells it already has.
 */
#include "display/x11/x11_visual.h"

#include <bit>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kismo::x11 {
namespace {

// Colour cells one image may take in a shared colormap: its background,
// text and frame colours and the most used shades of its antialiased text;
// rarer shades show as the nearest of these.
constexpr std::size_t kCellsPerImage = 48;
// Counts the colours tried for all images that use one FormVisual, refused ones included.
constexpr std::size_t kCellsInAll = 160;

// A visual together with the depth it was listed under, which the visual type itself does not
// record. The pointer leads into the connection's setup data, so it is valid only while the
// connection is.
struct Candidate {
  const xcb_visualtype_t* type = nullptr;
  std::uint8_t depth = 0;
};

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

std::vector<Candidate> visualsOf(const xcb_screen_t& screen) {
  std::vector<Candidate> all;
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
    for (auto types = xcb_depth_visuals_iterator(depths.data); types.rem > 0; xcb_visualtype_next(&types)) {
      all.push_back({types.data, depths.data->depth});
    }
  }
  return all;
}

ImageLayout layoutFor(const xcb_setup_t& setup, std::uint8_t depth) {
  // A depth that the server lists no format for keeps the default 32 bits per pixel and 32-bit
  // padding.
  ImageLayout layout;
  layout.mostSignificantFirst = setup.image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem > 0; xcb_format_next(&formats)) {
    if (formats.data->depth == depth) {
      // The bits per pixel can exceed the depth: depth 24 is often stored in 32 bits.
      layout.bitsPerPixel = formats.data->bits_per_pixel;
      layout.scanlinePad = formats.data->scanline_pad;
    }
  }
  return layout;
}

ChannelMasks masksOf(const xcb_visualtype_t& type) { return {type.red_mask, type.green_mask, type.blue_mask}; }

std::uint32_t rgbOf(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
  // X colours have 16 bits per channel, of which the high byte is kept: 0x8080 becomes 0x80.
  return static_cast<std::uint32_t>(red >> 8) << 16 | static_cast<std::uint32_t>(green >> 8) << 8 | (blue >> 8);
}

xcb_colormap_t newColormap(xcb_connection_t* connection, const xcb_screen_t& screen, xcb_visualid_t visual,
                           std::uint8_t alloc) {
  const xcb_colormap_t colormap = xcb_generate_id(connection);
  xcb_create_colormap(connection, alloc, colormap, screen.root, visual);
  return colormap;
}

// A DirectColor colormap whose every channel shows its index linearly, so
// the visual then takes pixels as a TrueColor one does.
void storeLinearRamps(xcb_connection_t* connection, xcb_colormap_t colormap, const xcb_visualtype_t& type) {
  // At least two entries, so that entries - 1 below cannot be a zero divisor.
  const std::uint32_t entries = std::max<std::uint32_t>(type.colormap_entries, 2);
  const auto place = [](std::uint32_t index, std::uint32_t mask) {
    return mask == 0 ? 0 : (index << std::countr_zero(mask)) & mask;
  };
  std::vector<xcb_coloritem_t> items(entries);
  for (std::uint32_t i = 0; i < entries; ++i) {
    // Spreads the indices over the full 16-bit range: with 256 entries the step is 257, so index
    // 128 gets 32896 and index 255 gets 65535.
    const auto level = static_cast<std::uint16_t>(i * 65535 / (entries - 1));
    items[i] = {place(i, type.red_mask) | place(i, type.green_mask) | place(i, type.blue_mask), level, level, level,
                XCB_COLOR_FLAG_RED | XCB_COLOR_FLAG_GREEN | XCB_COLOR_FLAG_BLUE, 0};
  }
  xcb_store_colors(connection, colormap, entries, items.data());
}

// Every cell of a colormap nobody may change (StaticColor, StaticGray).
std::vector<PaletteEntry> cellsOf(xcb_connection_t* connection, xcb_colormap_t colormap,
                                  const xcb_visualtype_t& type) {
  std::vector<std::uint32_t> pixels(type.colormap_entries);
  for (std::uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = i;
  Owned<xcb_query_colors_reply_t> reply(
      xcb_query_colors_reply(connection,
                             xcb_query_colors(connection, colormap, static_cast<std::uint32_t>(pixels.size()),
                                              pixels.data()),
                             nullptr),
      &std::free);
  std::vector<PaletteEntry> palette;
  // After a failed query the palette is empty, and the encoder then gives pixel 0 for every
  // colour.
  if (reply == nullptr) return palette;
  const xcb_rgb_t* colours = xcb_query_colors_colors(reply.get());
  const int count = xcb_query_colors_colors_length(reply.get());
  for (int i = 0; i < count && i < static_cast<int>(pixels.size()); ++i) {
    // The reply keeps the order of the request, so colour i belongs to pixels[i].
    palette.push_back({pixels[i], rgbOf(colours[i].red, colours[i].green, colours[i].blue)});
  }
  return palette;
}

}  // namespace

FormVisual chooseFormVisual(xcb_connection_t* connection, const xcb_screen_t& screen) {
  const xcb_setup_t& setup = *xcb_get_setup(connection);
  const auto visuals = visualsOf(screen);
  Candidate root;
  for (const auto& candidate : visuals) {
    if (candidate.type->visual_id == screen.root_visual) root = candidate;
  }
  FormVisual chosen;
  // The default colormap fits the root visual only; the branches below that need another one
  // replace it and set ownColormap.
  chosen.colormap = screen.default_colormap;
  const auto useMasks = [&](const Candidate& candidate) {
    chosen.visual = candidate.type->visual_id;
    chosen.depth = candidate.depth;
    chosen.encoder = PixelEncoder::ofMasks(layoutFor(setup, candidate.depth), masksOf(*candidate.type), candidate.depth);
  };
  if (root.type == nullptr) {  // a server that lists no root visual: draw as 24-bit
    chosen.visual = screen.root_visual;
    chosen.depth = screen.root_depth;
    return chosen;
  }
  const auto trueColour = [](const Candidate& c) { return c.type->_class == XCB_VISUAL_CLASS_TRUE_COLOR; };
  // A deep enough root is used as it is, with the default colormap. A shallower TrueColor root,
  // say of 8 bits, first lets the search below look for something better and is taken up again in
  // the switch.
  if (trueColour(root) && root.depth >= 15) {
    useMasks(root);
    return chosen;
  }
  // All visuals are tried at depth 24 before any at 32, whose spare bits a compositor may read as
  // alpha.
  for (const std::uint8_t depth : {24, 32}) {
    for (const auto& candidate : visuals) {
      if (!trueColour(candidate) || candidate.depth != depth) continue;
      useMasks(candidate);
      // A window with a visual other than its parent's needs a colormap made for that visual, or
      // the server refuses to create it. TrueColor cells are read-only, so none may be allocated
      // up front.
      chosen.colormap = newColormap(connection, screen, chosen.visual, XCB_COLORMAP_ALLOC_NONE);
      chosen.ownColormap = true;
      return chosen;
    }
  }
  chosen.visual = root.type->visual_id;
  chosen.depth = root.depth;
  const ImageLayout layout = layoutFor(setup, root.depth);
  switch (root.type->_class) {
    case XCB_VISUAL_CLASS_DIRECT_COLOR:
      useMasks(root);
      // Allocating all cells makes them writable, which storing the ramps requires; their contents
      // are undefined until then.
      chosen.colormap = newColormap(connection, screen, chosen.visual, XCB_COLORMAP_ALLOC_ALL);
      chosen.ownColormap = true;
      storeLinearRamps(connection, chosen.colormap, *root.type);
      break;
    case XCB_VISUAL_CLASS_TRUE_COLOR:
      useMasks(root);
      break;
    case XCB_VISUAL_CLASS_STATIC_COLOR:
    case XCB_VISUAL_CLASS_STATIC_GRAY:
      // Read-only cells can be used without being allocated, so the palette is simply read from
      // the server.
      chosen.encoder = PixelEncoder::ofPalette(layout, cellsOf(connection, chosen.colormap, *root.type));
      break;
    default:  // PseudoColor, GrayScale: cells of our own colours
      // These two cells keep the palette from being empty even if the server grants no others.
      chosen.encoder = PixelEncoder::ofPalette(layout, {{screen.black_pixel, 0x000000}, {screen.white_pixel, 0xFFFFFF}});
      chosen.allocatesCells = true;
      break;
  }
  return chosen;
}

void allocateColoursFor(xcb_connection_t* connection, FormVisual& visual, const render::ArgbImage& image) {
  if (!visual.allocatesCells) return;
  std::vector<std::pair<std::uint32_t, xcb_alloc_color_cookie_t>> asked;
  for (const std::uint32_t colour : coloursByUse(image)) {
    if (asked.size() >= kCellsPerImage || visual.triedColours.size() >= kCellsInAll) break;
    // A colour tried for an earlier image is skipped whether it was granted or refused, and it
    // takes none of this image's share.
    if (!visual.triedColours.insert(colour).second) continue;
    // Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 0xFF reaches the full
    // 0xFFFF.
    const auto channel = [colour](int shift) { return static_cast<std::uint16_t>(((colour >> shift) & 0xFF) * 257); };
    // The requests are all sent before the loop below reads a reply, so 48 colours cost about one
    // round trip and not 48.
    asked.emplace_back(colour, xcb_alloc_color(connection, visual.colormap, channel(16), channel(8), channel(0)));
  }
  for (const auto& [colour, cookie] : asked) {
    Owned<xcb_alloc_color_reply_t> reply(xcb_alloc_color_reply(connection, cookie, nullptr), &std::free);
    // A full colormap refuses: that colour shows as the nearest cell we have.
    if (reply != nullptr) visual.encoder.addToPalette({reply->pixel, rgbOf(reply->red, reply->green, reply->blue)});
  }
}

}  // namespace kismo::x11
