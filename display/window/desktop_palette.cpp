/*
 * Turns palette roles and OLE colours into 0xRRGGBB values. An OLE colour resolves to a role,
 * which goes through the fixed table, or to explicit red, green and blue bytes, which are packed
 * directly; one that resolves to nothing takes the caller's fallback role.
 */
#include "display/window/desktop_palette.h"

namespace kismo {

RgbValue paletteColour(PaletteRole role) {
  switch (role) {
    case PaletteRole::kWindow: return 0xEFEFEF;
    case PaletteRole::kWindowText: return 0x000000;
    case PaletteRole::kBase: return 0xFFFFFF;
    case PaletteRole::kText: return 0x000000;
    case PaletteRole::kButton: return 0xEFEFEF;
    case PaletteRole::kButtonText: return 0x000000;
    case PaletteRole::kLight: return 0xFFFFFF;
    case PaletteRole::kMidlight: return 0xCACACA;
    case PaletteRole::kDark: return 0x9F9F9F;
    case PaletteRole::kShadow: return 0x767676;
    case PaletteRole::kHighlight: return 0x308CC6;
    case PaletteRole::kHighlightedText: return 0xFFFFFF;
    case PaletteRole::kPlaceholderText: return 0x7F7F7F;
    case PaletteRole::kToolTipBase: return 0xFFFFDC;
    case PaletteRole::kToolTipText: return 0x000000;
    case PaletteRole::kLink: return 0x0000FF;
  }
  // Reached only by a value outside the cases above, which gives black.
  return 0x000000;
}

RgbValue rgbOfOleColour(std::int32_t oleColour, PaletteRole fallback) {
  const auto colour = resolveOleColour(oleColour);
  if (!colour) return paletteColour(fallback);
  if (const auto* role = std::get_if<PaletteRole>(&*colour)) return paletteColour(*role);
  const auto& rgb = std::get<Rgb>(*colour);
  // Red lands in the top byte: 0x30, 0x8C, 0xC6 pack to 0x308CC6.
  return (RgbValue{rgb.red} << 16) | (RgbValue{rgb.green} << 8) | rgb.blue;
}

}  // namespace kismo
