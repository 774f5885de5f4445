// OLE colours as the settings give them: 0x00BBGGRR, or 0x80000000 + n for
// the desktop's system colour n.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

namespace kismo {

// The roles of the window's palette that stand for system colours.
enum class PaletteRole {
  kWindow,
  kWindowText,
  kBase,
  kText,
  kButton,
  kButtonText,
  kLight,
  kMidlight,
  kDark,
  kShadow,
  kHighlight,
  kHighlightedText,
  kPlaceholderText,
  kToolTipBase,
  kToolTipText,
  kLink,
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour the window can paint with: a palette role or a fixed colour.
using WindowColour = std::variant<PaletteRole, Rgb>;

// The colour an OLE colour names. System colours that the palette has a
// role for (button text 18 and button face 15, the defaults, among them)
// take that role; the rest of the classic table (desktop, captions, borders,
// scroll bars, menus) take their classic standard colours. A system colour
// index outside the table names nothing: the caller keeps its colour.
std::optional<WindowColour> resolveOleColour(std::int32_t oleColour);

}  // namespace kismo
