#include "display/windows/gdi_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include <windows.h>

namespace kismo::windows {
namespace {

// A font the program asks for: its face name and its height in pixels.
using FontKey = std::pair<std::u16string, LONG>;

// A program shows two fonts (the fortune's and the message boxes'); a few
// more are kept for a font changed on the way, and the rest let go.
constexpr std::size_t kFontsKept = 8;

// GDI rasterises each glyph whole before it clips: a glyph of a font many
// thousand pixels tall would cost gigabytes. Lines taller than this are
// drawn as outlines filled inside the line's visible part, so memory stays
// bounded by the window whatever the font size.
constexpr std::int32_t kLargestRasterisedLine = 512;

FontKey keyOf(const FontRequest& font) {
  const double height = std::clamp(std::round(font.pixelSize), 1.0, 1.0e6);
  return {font.family.substr(0, LF_FACESIZE - 1), static_cast<LONG>(height)};
}

const wchar_t* wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

// GDI takes a string's length as an int.
int lengthOf(std::u16string_view text) {
  return static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
}

std::int32_t clampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

struct GdiText::Gdi {
  HDC dc = ::CreateCompatibleDC(nullptr);
  std::map<FontKey, HFONT> fonts;

  ~Gdi() {
    ::DeleteDC(dc);
    for (const auto& [key, font] : fonts) ::DeleteObject(font);
  }

  // Selects the font into the context, made on first use.
  void select(const FontRequest& request) {
    const FontKey key = keyOf(request);
    auto found = fonts.find(key);
    if (found == fonts.end()) {
      if (fonts.size() >= kFontsKept) {
        ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
        for (const auto& [unused, font] : fonts) ::DeleteObject(font);
        fonts.clear();
      }
      LOGFONTW description{};
      description.lfHeight = -key.second;  // the em height, as points are measured
      description.lfWeight = FW_NORMAL;
      description.lfCharSet = DEFAULT_CHARSET;
      description.lfQuality = ANTIALIASED_QUALITY;  // grey levels: the image takes them as coverage
      std::memcpy(description.lfFaceName, key.first.data(), key.first.size() * sizeof(char16_t));
      found = fonts.emplace(key, ::CreateFontIndirectW(&description)).first;
    }
    ::SelectObject(dc, found->second);
  }
};

GdiText::GdiText() : gdi_(std::make_unique<Gdi>()) {}
GdiText::~GdiText() = default;

FontMetrics GdiText::fontMetrics(const FontRequest& font) {
  gdi_->select(font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(gdi_->dc, &metrics);
  return {metrics.tmHeight, metrics.tmAscent};
}

std::int64_t GdiText::textWidth(const FontRequest& font, std::u16string_view line) {
  if (line.empty()) return 0;
  gdi_->select(font);
  SIZE size{};
  ::GetTextExtentPoint32W(gdi_->dc, wide(line), lengthOf(line), &size);
  return size.cx;
}

void GdiText::drawLine(render::ArgbImage& image, const PixelRect& clip, const FontRequest& font, RgbValue colour,
                       std::int64_t left, std::int64_t top, std::u16string_view line) {
  if (line.empty()) return;
  const FontMetrics metrics = fontMetrics(font);
  // Italic and overhanging glyphs reach a little past the advance.
  const std::int64_t reach = metrics.lineHeight;
  const std::int64_t right = left + textWidth(font, line) + reach;
  const PixelRect area{std::max({clip.left, 0, clampToInt32(left - reach)}),
                       std::max({clip.top, 0, clampToInt32(top)}),
                       std::min({clip.right, image.width(), clampToInt32(right)}),
                       std::min({clip.bottom, image.height(), clampToInt32(top + metrics.lineHeight)})};
  if (area.left >= area.right || area.top >= area.bottom) return;
  const std::int32_t width = area.right - area.left;
  const std::int32_t height = area.bottom - area.top;

  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // rows from the top
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(gdi_->dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return;
  const HGDIOBJ before = ::SelectObject(gdi_->dc, bitmap);
  ::SetTextColor(gdi_->dc, RGB(255, 255, 255));
  ::SetBkMode(gdi_->dc, TRANSPARENT);
  const int x = clampToInt32(left - area.left);
  const int y = clampToInt32(top - area.top);
  const auto text = static_cast<UINT>(lengthOf(line));
  if (metrics.lineHeight <= kLargestRasterisedLine) {
    ::ExtTextOutW(gdi_->dc, x, y, 0, nullptr, wide(line), text, nullptr);
  } else {
    // The glyphs' outlines, filled only where the bitmap lies.
    ::BeginPath(gdi_->dc);
    ::ExtTextOutW(gdi_->dc, x, y, 0, nullptr, wide(line), text, nullptr);
    ::EndPath(gdi_->dc);
    const HGDIOBJ brush = ::SelectObject(gdi_->dc, ::GetStockObject(WHITE_BRUSH));
    ::FillPath(gdi_->dc);
    ::SelectObject(gdi_->dc, brush);
  }
  ::GdiFlush();

  const auto* grey = static_cast<const std::uint32_t*>(bits);  // zeroed by the system, then drawn on
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t pixel = grey[static_cast<std::size_t>(y) * width + x];
      const std::uint32_t coverage = std::max({(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF});
      if (coverage != 0) image.blend(area.left + x, area.top + y, colour, coverage);
    }
  }
  ::SelectObject(gdi_->dc, before);
  ::DeleteObject(bitmap);
}

}  // namespace kismo::windows
