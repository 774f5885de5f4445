// The visual our forms are made with, at any screen depth. A TrueColor
// root visual of 15 bits or more is used as it is; otherwise a 24- or
// 32-bit TrueColor visual that the server offers beside it, with a
// colormap of our own; otherwise the root visual: DirectColor with a
// colormap of our own holding linear ramps, or an indexed visual whose
// cells we allocate for the colours an image needs (PseudoColor, GrayScale)
// or read as they are (StaticColor, StaticGray). Colours that find no cell
// of their own show as the nearest one: nothing is ever drawn black for
// want of a conversion.
#pragma once

#include <xcb/xcb.h>

#include <set>

#include "display/render/argb_image.h"
#include "display/x11/pixel_encoding.h"

namespace kismo::x11 {

struct FormVisual {
  xcb_visualid_t visual = 0;
  std::uint8_t depth = 0;
  xcb_colormap_t colormap = XCB_NONE;
  bool ownColormap = false;
  // Cells are allocated for an image's colours before it is drawn.
  bool allocatesCells = false;
  std::set<std::uint32_t> triedColours;
  PixelEncoder encoder = PixelEncoder::ofMasks({}, {}, 24);
};

// Chooses the visual for the screen and makes its colormap when it needs
// one of its own.
FormVisual chooseFormVisual(xcb_connection_t* connection, const xcb_screen_t& screen);

// For a visual whose cells we allocate: cells for the image's most used
// colours that have none yet (one round trip). Others use the nearest.
void allocateColoursFor(xcb_connection_t* connection, FormVisual& visual, const render::ArgbImage& image);

}  // namespace kismo::x11
