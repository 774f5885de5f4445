#include "display/window/ole_colour.h"

#include <array>

namespace kismo {
namespace {

constexpr std::uint32_t kSystemColourFlag = 0x80000000u;

constexpr Rgb rgb(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

// System colours 0 to 30 by index; index 25 is unused.
const std::array<std::optional<WindowColour>, 31> kSystemColours = {
    WindowColour{rgb(0xC0C0C0)},                  // 0 scroll bar
    WindowColour{rgb(0x008080)},                  // 1 desktop
    WindowColour{rgb(0x000080)},                  // 2 active caption
    WindowColour{rgb(0x808080)},                  // 3 inactive caption
    WindowColour{PaletteRole::kWindow},           // 4 menu
    WindowColour{PaletteRole::kBase},             // 5 window background
    WindowColour{rgb(0x000000)},                  // 6 window frame
    WindowColour{PaletteRole::kWindowText},       // 7 menu text
    WindowColour{PaletteRole::kText},             // 8 window text
    WindowColour{rgb(0xFFFFFF)},                  // 9 caption text
    WindowColour{rgb(0xC0C0C0)},                  // 10 active border
    WindowColour{rgb(0xC0C0C0)},                  // 11 inactive border
    WindowColour{rgb(0x808080)},                  // 12 application workspace
    WindowColour{PaletteRole::kHighlight},        // 13 highlight
    WindowColour{PaletteRole::kHighlightedText},  // 14 highlighted text
    WindowColour{PaletteRole::kButton},           // 15 button face
    WindowColour{PaletteRole::kDark},             // 16 button shadow
    WindowColour{PaletteRole::kPlaceholderText},  // 17 grey (disabled) text
    WindowColour{PaletteRole::kButtonText},       // 18 button text
    WindowColour{rgb(0xC0C0C0)},                  // 19 inactive caption text
    WindowColour{PaletteRole::kLight},            // 20 button highlight
    WindowColour{PaletteRole::kShadow},           // 21 dark 3D shadow
    WindowColour{PaletteRole::kMidlight},         // 22 3D light
    WindowColour{PaletteRole::kToolTipText},      // 23 tooltip text
    WindowColour{PaletteRole::kToolTipBase},      // 24 tooltip background
    std::nullopt,                                 // 25 unused
    WindowColour{PaletteRole::kLink},             // 26 hot-tracked item
    WindowColour{rgb(0x1084D0)},                  // 27 active caption gradient
    WindowColour{rgb(0xB5B5B5)},                  // 28 inactive caption gradient
    WindowColour{PaletteRole::kHighlight},        // 29 menu highlight
    WindowColour{PaletteRole::kWindow},           // 30 menu bar
};

}  // namespace

std::optional<WindowColour> resolveOleColour(std::int32_t oleColour) {
  const auto bits = static_cast<std::uint32_t>(oleColour);
  if ((bits & kSystemColourFlag) == 0) {
    return WindowColour{Rgb{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                            static_cast<std::uint8_t>(bits >> 16)}};
  }
  const std::uint32_t index = bits & ~kSystemColourFlag;
  if (index >= kSystemColours.size()) return std::nullopt;
  return kSystemColours[index];
}

}  // namespace kismo
