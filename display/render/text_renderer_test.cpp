// The text renderer against the fonts the project installs (DejaVu for
// Latin, Hebrew and Arabic, Noto CJK, Noto Color Emoji).
#include "display/render/text_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display/render/scene_renderer.h"

namespace kismo::render {
namespace {

const FontRequest kFont{u"DejaVu Sans", 32};
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The line drawn black on white, left at 4 pixels, in an image of its own.
ArgbImage drawn(TextRenderer& text, std::u16string_view line, const FontRequest& font = kFont) {
  ArgbImage image(static_cast<std::int32_t>(text.textWidth(font, line)) + 8,
                  text.fontMetrics(font).lineHeight, 0xFF000000u | kWhite);
  text.drawLine(image, {0, 0, image.width(), image.height()}, font, 0x000000, 4, 0, line);
  return image;
}

bool samePixels(const ArgbImage& a, const ArgbImage& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (std::int32_t y = 0; y < a.height(); ++y) {
    for (std::int32_t x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

int inkedPixels(const ArgbImage& image) {
  int inked = 0;
  for (std::int32_t y = 0; y < image.height(); ++y) {
    for (std::int32_t x = 0; x < image.width(); ++x) inked += (image.pixel(x, y) & 0xFFFFFF) != kWhite;
  }
  return inked;
}

// Some pixel is clearly more red than blue: drawn in colour, not black.
bool reddened(const ArgbImage& image) {
  for (std::int32_t y = 0; y < image.height(); ++y) {
    for (std::int32_t x = 0; x < image.width(); ++x) {
      const std::uint32_t p = image.pixel(x, y);
      if (((p >> 16) & 0xFF) > ((p & 0xFF) + 80)) return true;
    }
  }
  return false;
}

TEST(TextRenderer, MeasuresLinesAndDrawsThemAntialiased) {
  TextRenderer text;
  const FontMetrics metrics = text.fontMetrics(kFont);
  EXPECT_GE(metrics.lineHeight, 32);
  EXPECT_LT(metrics.lineHeight, 48);
  EXPECT_GT(metrics.ascent, metrics.lineHeight / 2);
  const auto one = text.textWidth(kFont, u"mmmmmmmmmm");
  const auto two = text.textWidth(kFont, u"mmmmmmmmmmmmmmmmmmmm");
  EXPECT_NEAR(static_cast<double>(two), 2.0 * one, 1.0);
  EXPECT_EQ(text.textWidth(kFont, u""), 0);

  const ArgbImage image = drawn(text, u"Fish & chips");
  bool grey = false;
  for (std::int32_t x = 0; x < image.width(); ++x) {
    const std::uint32_t red = (image.pixel(x, metrics.ascent - 5) >> 16) & 0xFF;
    grey = grey || (red > 0 && red < 255);
  }
  EXPECT_TRUE(grey) << "no antialiased edge";
  EXPECT_GT(inkedPixels(image), 100);
}

TEST(TextRenderer, TakesCharactersTheFontLacksFromAFallbackFont) {
  TextRenderer text;
  // Ideographs are a full em wide in a CJK font, much narrower as the
  // missing-glyph box of a Latin one.
  EXPECT_NEAR(static_cast<double>(text.textWidth(kFont, u"日本語のテキスト")), 8 * 32.0, 8.0);
  // A colour emoji comes out in colour although the text is black.
  EXPECT_TRUE(reddened(drawn(text, u"\U0001F980"))) << "the emoji is not in colour";
}

TEST(TextRenderer, VariationSelector16AsksForTheColourEmoji) {
  TextRenderer text;
  // The text font has a black heart; with the selector it is the red emoji,
  // and the selector itself takes no room of its own.
  EXPECT_FALSE(reddened(drawn(text, u"\u2764")));
  EXPECT_TRUE(reddened(drawn(text, u"I \u2764\uFE0F fortunes"))) << "the heart is not in colour";
  EXPECT_EQ(text.textWidth(kFont, u"\u2764\uFE0F"), text.textWidth(kFont, u"\U0001F980"));
}

TEST(TextRenderer, OrdersRightToLeftTextAndShapesArabic) {
  TextRenderer text;
  // A Hebrew word reads from right to left: drawn as the same letters in
  // reverse order forced left to right (LRO ... PDF).
  EXPECT_TRUE(samePixels(drawn(text, u"שלום"), drawn(text, u"\u202Dםולש\u202C")));
  // Mixed: a Hebrew word after a Latin one stays after it, reversed.
  EXPECT_TRUE(samePixels(drawn(text, u"ab שלום"), drawn(text, u"\u202Dab םולש\u202C")));
  // Two Hebrew words with a number between them in a Latin line swap
  // places; the number keeps its own order.
  EXPECT_TRUE(samePixels(drawn(text, u"ab שלום 12 עולם cd"), drawn(text, u"\u202Dab םלוע 12 םולש cd\u202C")));
  // Arabic letters join: the same letters kept apart by a zero-width
  // non-joiner look different.
  EXPECT_FALSE(samePixels(drawn(text, u"بيت"), drawn(text, u"ب\u200Cي\u200Cت")));
}

TEST(TextRenderer, DrawsOnlyInsideItsClipWhateverTheFontSize) {
  TextRenderer text;
  const FontRequest huge{u"DejaVu Sans", 43689};  // 32767 points at 96 dots per inch
  EXPECT_GT(text.fontMetrics(huge).lineHeight, 40000);
  ArgbImage image(200, 200, 0xFF000000u | kWhite);
  text.drawLine(image, {50, 50, 150, 150}, huge, 0x000000, -20000, -10000, u"MW日\U0001F980");
  int outside = 0;
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 200; ++x) {
      const bool inClip = x >= 50 && x < 150 && y >= 50 && y < 150;
      outside += !inClip && (image.pixel(x, y) & 0xFFFFFF) != kWhite;
    }
  }
  EXPECT_EQ(outside, 0);
}

TEST(RenderScene, DrawsTheFrameTheBackgroundAndTheText) {
  TextRenderer text;
  FormScene scene;
  scene.width = 120;
  scene.height = 50;
  scene.clientArea = {3, 3, 117, 47};
  scene.background = 0x0000FF;
  scene.frameFace = 0xC0C0C0;
  scene.bevels.push_back({{0, 0, 120, 50}, 2, true});
  scene.font = FontRequest{u"DejaVu Sans", 16};
  scene.textColour = 0x00FF00;
  scene.texts.push_back({u"IIII", 3, 3});
  const ArgbImage image = renderScene(scene, text);
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, scene.frameLight);
  EXPECT_EQ(image.pixel(119, 49) & 0xFFFFFF, scene.frameDarkShadow);
  EXPECT_EQ(image.pixel(2, 25) & 0xFFFFFF, scene.frameFace);
  EXPECT_EQ(image.pixel(110, 40) & 0xFFFFFF, 0x0000FFu);
  bool green = false;
  for (std::int32_t x = 3; x < 40; ++x) green = green || (image.pixel(x, 12) & 0xFFFFFF) == 0x00FF00;
  EXPECT_TRUE(green);
}

TEST(RenderScene, AThickerBevelKeepsItsLightAndShadowHalves) {
  TextRenderer text;
  FormScene scene;
  scene.width = 120;
  scene.height = 50;
  scene.frameLight = 0xFFFFFF;
  scene.frameFace = 0xC0C0C0;
  scene.frameShadow = 0x808080;
  scene.frameDarkShadow = 0x000000;
  // The frame of a 192 dpi screen: twice the rings of one at 96 dpi.
  scene.bevels.push_back({{0, 0, 120, 50}, 4, true});
  const ArgbImage image = renderScene(scene, text);
  const std::uint32_t left[] = {0xFFFFFF, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0};
  const std::uint32_t right[] = {0x000000, 0x000000, 0x808080, 0x808080};
  for (std::int32_t ring = 0; ring < 4; ++ring) {
    EXPECT_EQ(image.pixel(ring, 25) & 0xFFFFFF, left[ring]) << ring;
    EXPECT_EQ(image.pixel(119 - ring, 25) & 0xFFFFFF, right[ring]) << ring;
  }
}

}  // namespace
}  // namespace kismo::render
