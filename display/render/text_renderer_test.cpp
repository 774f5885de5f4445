// The text renderer against the fonts the project installs (DejaVu for
// Latin, Hebrew and Arabic, Noto CJK, Noto Color Emoji).
#include "display/render/text_renderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/render/font_cache.h"
#include "display/render/scene_renderer.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace kismo::render {
namespace {

using kismo::testing::readFile;
using kismo::testing::ScopedEnvironment;
using kismo::testing::TempDir;

// The renderers made with the user's font cache keep it in a folder of the
// test's own.
class OwnCacheFolder : public ::testing::Environment {
  TempDir folder_;
  ScopedEnvironment cacheHome_{"XDG_CACHE_HOME", folder_.file("cache")};
};
const auto* const kOwnCacheFolder = ::testing::AddGlobalTestEnvironment(new OwnCacheFolder);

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

// A fontconfig configuration of the test's own: a folder holding DejaVu
// Sans (and the fonts a test adds), and the system's CJK and colour emoji
// fonts for fallbacks. Its files are dated an hour back, as installed ones
// are.
class OwnFonts {
 public:
  OwnFonts() {
    std::filesystem::create_directories(fontFolder());
    add("DejaVuSans.ttf");
    config_.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + fontFolder() + "</dir>\n" +
                                    "<dir>/usr/share/fonts/opentype/noto</dir>\n" +
                                    "<dir>/usr/share/fonts/truetype/noto</dir>\n<cachedir>" +
                                    fontconfigCache_.path().string() + "</cachedir>\n</fontconfig>\n");
    for (const auto& path : {fontFile("DejaVuSans.ttf"), config_.file("fonts.conf"), fontFolder(),
                             config_.path().string()}) {
      std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
  }

  // Installs a DejaVu font into the folder.
  void add(const std::string& name) {
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/" + name, fontFile(name));
  }

  std::string fontFolder() const { return config_.file("fonts"); }
  std::string fontFile(const std::string& name) const { return fontFolder() + "/" + name; }
  std::string configFile() const { return config_.file("fonts.conf"); }
  std::string cacheFile() const { return cache_.file("kismo/fonts"); }
  std::string userConfig() const { return user_.file("config"); }

 private:
  TempDir config_, fontconfigCache_, cache_, user_;
  ScopedEnvironment file_{"FONTCONFIG_FILE", configFile()};
  ScopedEnvironment userConfig_{"XDG_CONFIG_HOME", userConfig()};
};

std::timespec now() {
  std::timespec time{};
  std::timespec_get(&time, TIME_UTC);
  return time;
}

const std::u16string kMixedLine = u"Fish & chips, 日本語 \uE000 I \u2764\uFE0F fortunes";

// The cache as a renderer leaves it after drawing `line`.
std::string cacheAfterDrawing(const OwnFonts& fonts, std::u16string_view line) {
  TextRenderer text(fonts.cacheFile());
  drawn(text, line);
  return readFile(fonts.cacheFile());
}

TEST(FontCache, KeepsItsAnswersUntilWhatTheyDependOnChanges) {
  const FontRequest request{u"DejaVu Sans", 20};
  const FaceFile cjk{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0};
  const struct {
    const char* change;
    void (*apply)(OwnFonts&);
  } changes[] = {
      {"nothing", [](OwnFonts&) {}},
      {"a configuration file edited", [](OwnFonts& f) { std::filesystem::last_write_time(f.configFile(), std::filesystem::file_time_type::clock::now()); }},
      {"a font installed", [](OwnFonts& f) { f.add("DejaVuSerif.ttf"); }},
      {"the matched font replaced", [](OwnFonts& f) {
         std::filesystem::remove(f.fontFile("DejaVuSans.ttf"));
         std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", f.fontFile("DejaVuSans.ttf"));
       }},
      {"a user configuration made", [](OwnFonts& f) { std::filesystem::create_directories(f.userConfig() + "/fontconfig"); }},
  };
  for (const auto& c : changes) {
    OwnFonts fonts;
    const FaceFile sans{fonts.fontFile("DejaVuSans.ttf"), 0};
    {
      FontCache cache(fonts.cacheFile());
      EXPECT_FALSE(cache.current());
      cache.restart({fonts.configFile(), fonts.fontFolder()}, now());
      cache.rememberMatch(request, sans);
      cache.rememberFallback(request, U'日', false, cjk);
      cache.rememberFallback(request, U'\uE000', false, {});
      cache.rememberFallback(request, U'日', true, {});
      cache.save();
    }
    c.apply(fonts);
    const FontCache cache(fonts.cacheFile());
    const bool unchanged = std::string_view(c.change) == "nothing";
    EXPECT_EQ(cache.current(), unchanged) << c.change;
    EXPECT_EQ(cache.match(request), unchanged ? std::optional(sans) : std::nullopt) << c.change;
    EXPECT_EQ(cache.fallback(request, U'日', false), unchanged ? std::optional(cjk) : std::nullopt) << c.change;
    EXPECT_EQ(cache.fallback(request, U'\uE000', false), unchanged ? std::optional(FaceFile{}) : std::nullopt)
        << c.change;
    EXPECT_EQ(cache.fallback(request, U'日', true), unchanged ? std::optional(FaceFile{}) : std::nullopt) << c.change;
    EXPECT_FALSE(cache.fallback(request, U'本', false)) << c.change;
    EXPECT_FALSE(cache.fallback(request, U'\uE000', true)) << c.change;
    EXPECT_FALSE(cache.match({u"DejaVu Sans", 21})) << c.change;
  }
  // The languages fontconfig prefers for fallbacks are part of the answer.
  OwnFonts fonts;
  {
    FontCache cache(fonts.cacheFile());
    cache.restart({fonts.configFile()}, now());
    cache.rememberMatch(request, {fonts.fontFile("DejaVuSans.ttf"), 0});
    cache.save();
  }
  ScopedEnvironment language("FC_LANG", "ja");
  EXPECT_FALSE(FontCache(fonts.cacheFile()).current());
}

TEST(FontCache, ChangesNothingThatIsDrawn) {
  OwnFonts fonts;
  const ArgbImage expected = [] {
    TextRenderer uncached("");
    return drawn(uncached, kMixedLine);
  }();
  for (const char* run : {"without a cache", "with the cache the first run left"}) {
    TextRenderer text(fonts.cacheFile());
    EXPECT_TRUE(samePixels(drawn(text, kMixedLine), expected)) << run;
    EXPECT_TRUE(FontCache(fonts.cacheFile()).current()) << run;
  }
}

TEST(FontCache, AnswersAgainOnceAFontIsInstalled) {
  OwnFonts fonts;
  const FontRequest serif{u"DejaVu Serif", 32};
  TextRenderer before(fonts.cacheFile());
  const ArgbImage standIn = drawn(before, u"Serif", serif);  // DejaVu Sans stands in
  fonts.add("DejaVuSerif.ttf");
  TextRenderer after(fonts.cacheFile());
  TextRenderer uncached("");
  const ArgbImage drawnAfter = drawn(after, u"Serif", serif);
  EXPECT_TRUE(samePixels(drawnAfter, drawn(uncached, u"Serif", serif)));
  EXPECT_FALSE(samePixels(drawnAfter, standIn));
}

// `text` with field `field` of each line that starts with `start` set to
// `value`.
std::string withField(const std::string& text, std::string_view start, std::size_t field, std::string_view value) {
  std::string result;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find('\n', at) + 1;
    std::string line = text.substr(at, end - at);
    if (line.starts_with(start)) {
      std::size_t from = 0;
      for (std::size_t f = 0; f < field; ++f) from = line.find('\t', from) + 1;
      line.replace(from, line.find_first_of("\t\n", from) - from, value);
    }
    result += line;
    at = end;
  }
  return result;
}

TEST(FontCache, ABrokenOrUnwritableCacheIsNoWorseThanNone) {
  using Breakage = std::string (*)(const std::string& valid);
  const struct {
    const char* label;
    Breakage contents;  // what the cache file holds, from a valid one
  } broken[] = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"not a cache", [](const std::string&) { return std::string("\x7f" "ELF\0\xff\xfe\tend\n", 12); }},
      {"cut short", [](const std::string& valid) { return valid.substr(0, valid.size() / 2); }},
      {"larger than a cache gets", [](const std::string& valid) { return valid + std::string(2 << 20, 'x'); }},
      {"a remembered font file of another size", [](const std::string& valid) { return withField(valid, "face\t", 4, "1"); }},
      {"a face number out of range", [](const std::string& valid) { return withField(valid, "font\t", 1, "7"); }},
  };
  const auto uncached = [] {
    TextRenderer text("");
    return drawn(text, kMixedLine);
  };
  for (const auto& c : broken) {
    OwnFonts fonts;
    const ArgbImage expected = uncached();
    const std::string valid = cacheAfterDrawing(fonts, kMixedLine);
    ASSERT_TRUE(FontCache(fonts.cacheFile()).current());
    std::ofstream(fonts.cacheFile(), std::ios::binary | std::ios::trunc) << c.contents(valid);
    TextRenderer text(fonts.cacheFile());
    EXPECT_TRUE(samePixels(drawn(text, kMixedLine), expected)) << c.label;
    EXPECT_EQ(readFile(fonts.cacheFile()), valid) << c.label << ": not rebuilt";
  }
  // A cache that cannot be written: the folder is a file, the file a folder.
  for (const char* place : {"kismo", "kismo/fonts"}) {
    OwnFonts fonts;
    const ArgbImage expected = uncached();
    const auto blocked = std::filesystem::path(fonts.cacheFile()).parent_path().parent_path() / place;
    std::filesystem::create_directories(blocked.parent_path());
    if (std::string_view(place) == "kismo") {
      std::ofstream(blocked) << "a file";
    } else {
      std::filesystem::create_directories(blocked);
    }
    TextRenderer text(fonts.cacheFile());
    EXPECT_TRUE(samePixels(drawn(text, kMixedLine), expected)) << place;
    EXPECT_FALSE(FontCache(fonts.cacheFile()).current()) << place;
  }
}

}  // namespace
}  // namespace kismo::render
