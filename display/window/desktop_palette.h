// The colours of the window's palette and of the OLE colours the settings
// name, as 0xRRGGBB values the window layer draws with.
#pragma once

#include <cstdint>

#include "display/layer/scene.h"
#include "display/window/ole_colour.h"

namespace kismo {

// The colour of a palette role. The palette is a fixed light grey one, the
// same on every desktop: reading a desktop's theme would mean loading its
// toolkit, which the window layer avoids.
RgbValue paletteColour(PaletteRole role);

// The colour an OLE colour names; `fallback` when it names none (a system
// colour index outside the classic table).
RgbValue rgbOfOleColour(std::int32_t oleColour, PaletteRole fallback);

}  // namespace kismo
