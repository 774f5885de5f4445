/*
 * Lays out a message box in pixels, without drawing it. The text is cut into lines and measured
 * through the window layer, and the sizes that follow fix the button's place and then the box's.
 * Icon, text and button share one margin, and lengths given for 96 dots per inch are scaled to the
 * screen. The result carries the scene to paint and the button's rectangle, which is also the
 * scene's one bevel, so the drawn button and the clickable one coincide.
 */
#include "display/window/message_box_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/window/desktop_palette.h"

namespace kismo {
namespace {

constexpr double kBoxPoints = 10;

// Only a CR right before an LF is dropped; a lone CR stays in its line and a bare LF still cuts.
// The last line is added after the loop, so empty text gives one empty line and a final LF leaves
// an empty line at the end.
std::vector<std::u16string> boxLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::u16string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    if (text[i] == u'\n') {
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is emptied before the next line is
      // built in it.
      line.clear();
    } else {
      line += text[i];
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

SceneIcon iconOf(int style) {
  if (style == 16) return SceneIcon::kCritical;
  if (style == 64) return SceneIcon::kInformation;
  return SceneIcon::kNone;
}

}  // namespace

MessageBoxLayout layOutMessageBox(std::u16string_view text, int style, WindowLayer& layer, double dotsPerInch) {
  const double scale = dotsPerInch / 96.0;
  const auto px = [scale](double value) { return static_cast<std::int32_t>(std::lround(value * scale)); };
  const FontRequest font{u"Sans", kBoxPoints * dotsPerInch / 72.0};
  const FontMetrics metrics = layer.fontMetrics(font);
  const auto lines = boxLines(text);

  std::int64_t widest = 0;
  for (const auto& line : lines) widest = std::max(widest, layer.textWidth(font, line));
  // The cap of 32768 is applied in 64 bits, before the narrowing, so a huge line cannot wrap to a
  // negative width.
  const std::int32_t textWidth = static_cast<std::int32_t>(std::min<std::int64_t>(widest, 1 << 15));

  MessageBoxLayout layout;
  FormScene& scene = layout.scene;
  scene.icon = iconOf(style);
  const std::int32_t margin = px(12);
  const std::int32_t iconSize = scene.icon == SceneIcon::kNone ? 0 : px(32);
  // At 96 dots per inch the text starts at 12 + 32 + 12 = 56 with an icon and at 12 without.
  const std::int32_t textLeft = margin + (iconSize > 0 ? iconSize + margin : 0);
  const std::int32_t textHeight = static_cast<std::int32_t>(lines.size()) * metrics.lineHeight;
  const std::int32_t buttonWidth = std::max(px(80), static_cast<std::int32_t>(layer.textWidth(font, u"OK")) + px(24));
  const std::int32_t buttonHeight = std::max(px(26), metrics.lineHeight + px(10));
  const std::int32_t buttonTop = margin + std::max(iconSize, textHeight) + margin;

  scene.width = std::max({textLeft + textWidth + margin, buttonWidth + 2 * margin, px(240)});
  scene.height = buttonTop + buttonHeight + margin;
  scene.clientArea = {0, 0, scene.width, scene.height};
  scene.background = scene.frameFace = paletteColour(PaletteRole::kButton);
  scene.frameLight = paletteColour(PaletteRole::kLight);
  scene.frameShadow = paletteColour(PaletteRole::kDark);
  scene.frameDarkShadow = paletteColour(PaletteRole::kShadow);
  scene.textColour = paletteColour(PaletteRole::kButtonText);
  scene.font = font;
  scene.iconRect = {margin, margin, margin + iconSize, margin + iconSize};

  // Text shorter than the icon is centred on it: one 16 pixel line beside a 32 pixel icon starts 8
  // below the margin. Taller text starts at the margin.
  const std::int32_t textTop = margin + std::max(0, (iconSize - textHeight) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    scene.texts.push_back({lines[i], textLeft, textTop + static_cast<std::int64_t>(i) * metrics.lineHeight});
  }

  const std::int32_t buttonLeft = (scene.width - buttonWidth) / 2;
  layout.okButton = {buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight};
  scene.bevels.push_back({layout.okButton, px(2), true});
  const std::int64_t okWidth = layer.textWidth(font, u"OK");
  scene.texts.push_back({u"OK", buttonLeft + (buttonWidth - okWidth) / 2,
                         buttonTop + (buttonHeight - metrics.lineHeight) / 2});
  return layout;
}

}  // namespace kismo
