#include "display/render/text_renderer.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/text.h"
#include "display/render/font_cache.h"

namespace kismo::render {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kZeroWidthSpace = 0x200B;
// Variation selector 16: the character before it asks for its emoji (colour)
// presentation.
constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr double kFixed = 64.0;  // FreeType's and HarfBuzz's 26.6 units

// One font file opened at one size.
struct Face {
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  double scale = 1;  // pixels per unit of the face's own size (bitmap strikes are scaled)
  bool outlines = true;

  ~Face() {
    if (shaper != nullptr) hb_font_destroy(shaper);
    if (face != nullptr) FT_Done_Face(face);
  }
};

struct Glyph {
  int face = 0;
  std::uint32_t id = 0;
  double x = 0;  // pixels from the start of the line
  double y = 0;  // pixels above the baseline
  double advance = 0;
};

struct ShapedLine {
  std::vector<Glyph> glyphs;
  double width = 0;
};

// Code points of a line; an unpaired surrogate becomes U+FFFD and a
// control character a zero-width space, which shaping leaves unseen.
std::u32string codePoints(std::u16string_view text) {
  std::u32string points;
  points.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      points += static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      points += kReplacement;
    } else if (unit < 0x20 || unit == 0x7F) {
      points += kZeroWidthSpace;
    } else {
      points += unit;
    }
  }
  return points;
}

// A run of characters with one bidirectional level and one face.
struct Run {
  std::size_t start = 0;
  std::size_t length = 0;
  FriBidiLevel level = 0;
  int face = 0;
};

// Runs in the order they are seen, left to right: from the highest level
// down to the lowest odd one, every stretch of runs at that level or
// higher is reversed.
void orderVisually(std::vector<Run>& runs) {
  if (runs.empty()) return;
  FriBidiLevel highest = 0, lowestOdd = 255;
  for (const Run& run : runs) {
    highest = std::max(highest, run.level);
    if (run.level % 2 == 1) lowestOdd = std::min(lowestOdd, run.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < runs.size() && runs[end].level >= level) ++end;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
}

// Where glyph pixels go: an image, a colour and a clip, with the baseline
// as the outline's y = 0.
struct SpanTarget {
  ArgbImage* image;
  std::uint32_t colour;
  std::int64_t baseline;
  PixelRect clip;
};

void paintSpans(int y, int count, const FT_Span* spans, void* user) {
  const auto& target = *static_cast<SpanTarget*>(user);
  const std::int64_t row = target.baseline - 1 - y;
  if (row < target.clip.top || row >= target.clip.bottom) return;
  for (int i = 0; i < count; ++i) {
    const std::int64_t from = std::max<std::int64_t>(spans[i].x, target.clip.left);
    const std::int64_t to = std::min<std::int64_t>(std::int64_t{spans[i].x} + spans[i].len, target.clip.right);
    for (std::int64_t x = from; x < to; ++x) {
      target.image->blend(static_cast<std::int32_t>(x), static_cast<std::int32_t>(row), target.colour,
                          spans[i].coverage);
    }
  }
}

}  // namespace

// The faces of one font request: the one fontconfig matches first, then
// fallbacks opened when a character needs them.
struct LoadedFont {
  FontRequest request;
  FcPattern* pattern = nullptr;    // the request as fontconfig takes it, once it is asked
  FcFontSet* fallbacks = nullptr;  // sorted on the first character the first face lacks
  std::vector<std::unique_ptr<Face>> faces;
  std::vector<FaceFile> faceFiles;  // the file of each face
  std::map<std::string, int> faceOfFile;
  std::unordered_map<char32_t, int> faceOfCharacter;
  std::unordered_map<char32_t, int> emojiFaceOfCharacter;
  double pixelSize = 0;
  FontMetrics metrics;

  ~LoadedFont() {
    if (fallbacks != nullptr) FcFontSetDestroy(fallbacks);
    if (pattern != nullptr) FcPatternDestroy(pattern);
  }
};

// The file and face of a font fontconfig names; no path when it names none.
FaceFile faceFileOf(const FcPattern* pattern) {
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return {};
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  return {reinterpret_cast<const char*>(file), index};
}

// The configuration files and folders fontconfig read and the font folders
// it scanned.
std::vector<std::string> readBy(FcConfig* config) {
  std::vector<std::string> paths;
  for (FcStrList* list : {FcConfigGetConfigFiles(config), FcConfigGetConfigDirs(config), FcConfigGetFontDirs(config)}) {
    while (const FcChar8* path = FcStrListNext(list)) paths.emplace_back(reinterpret_cast<const char*>(path));
    FcStrListDone(list);
  }
  return paths;
}

struct TextRenderer::Fonts {
  FT_Library library = nullptr;
  FontCache cache;
  FcConfig* config = nullptr;  // started only when the cache cannot answer
  std::vector<std::pair<FontRequest, std::unique_ptr<LoadedFont>>> loaded;

  explicit Fonts(std::string cacheFile) : cache(std::move(cacheFile)) {
    FT_Init_FreeType(&library);
    // Without answers to reuse, fontconfig starts at once: the back ends
    // make the renderer while the display connection opens.
    if (!cache.current()) fontconfig();
  }
  ~Fonts() {
    loaded.clear();
    if (config != nullptr) FcConfigDestroy(config);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  FcConfig* fontconfig() {
    if (config == nullptr) {
      std::timespec started{};
      std::timespec_get(&started, TIME_UTC);
      config = FcInitLoadConfigAndFonts();
      if (!cache.current() && config != nullptr) cache.restart(readBy(config), started);
    }
    return config;
  }

  FcPattern* patternOf(LoadedFont& font) {
    if (font.pattern == nullptr) {
      font.pattern = FcPatternCreate();
      const std::string family = font.request.family.empty() ? "sans-serif" : encodeUtf8(font.request.family);
      FcPatternAddString(font.pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
      FcPatternAddDouble(font.pattern, FC_PIXEL_SIZE, font.pixelSize);
      FcConfigSubstitute(fontconfig(), font.pattern, FcMatchPattern);
      FcDefaultSubstitute(font.pattern);
    }
    return font.pattern;
  }

  // Opens `file` at the font's size; -1 when FreeType cannot.
  int openFace(LoadedFont& font, const FaceFile& file) {
    if (file.path.empty()) return -1;
    const std::string key = file.path + "#" + std::to_string(file.index);
    if (const auto known = font.faceOfFile.find(key); known != font.faceOfFile.end()) return known->second;

    auto face = std::make_unique<Face>();
    int opened = -1;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face->face) == 0 && sizeFace(*face, font.pixelSize)) {
      face->shaper = hb_ft_font_create_referenced(face->face);
      font.faces.push_back(std::move(face));
      font.faceFiles.push_back(file);
      opened = static_cast<int>(font.faces.size()) - 1;
    }
    font.faceOfFile[key] = opened;
    return opened;
  }

  // Scalable faces take the size itself, up to FreeType's 16-bit pixels
  // per em; a face of bitmap strikes (colour emoji) takes its nearest
  // strike and is scaled when drawn.
  static bool sizeFace(Face& face, double pixelSize) {
    if (FT_IS_SCALABLE(face.face)) {
      const auto size = static_cast<FT_F26Dot6>(std::clamp(pixelSize, 1.0, 60000.0) * kFixed);
      return FT_Set_Char_Size(face.face, 0, size, 72, 72) == 0;
    }
    if (face.face->num_fixed_sizes <= 0) return false;
    int best = 0;
    for (int i = 1; i < face.face->num_fixed_sizes; ++i) {
      const auto ppem = face.face->available_sizes[i].y_ppem;
      const auto bestPpem = face.face->available_sizes[best].y_ppem;
      if (std::abs(ppem / kFixed - pixelSize) < std::abs(bestPpem / kFixed - pixelSize)) best = i;
    }
    if (FT_Select_Size(face.face, best) != 0) return false;
    face.outlines = false;
    face.scale = pixelSize / (face.face->available_sizes[best].y_ppem / kFixed);
    return true;
  }

  LoadedFont& load(const FontRequest& request) {
    for (auto& [known, font] : loaded) {
      if (known == request) return *font;
    }
    auto font = std::make_unique<LoadedFont>();
    font->request = request;
    font->pixelSize = request.pixelSize > 0 ? request.pixelSize : 16;
    auto file = cache.match(request);
    if (!file) {
      FcResult result = FcResultNoMatch;
      FcPattern* match = FcFontMatch(fontconfig(), patternOf(*font), &result);
      file = match != nullptr ? faceFileOf(match) : FaceFile{};
      if (match != nullptr) FcPatternDestroy(match);
      cache.rememberMatch(request, *file);
    }
    openFace(*font, *file);
    font->metrics = metricsOf(*font);
    loaded.emplace_back(request, std::move(font));
    return *loaded.back().second;
  }

  static FontMetrics metricsOf(const LoadedFont& font) {
    if (font.faces.empty()) {
      const auto height = static_cast<std::int32_t>(std::ceil(font.pixelSize * 1.2));
      return {height, static_cast<std::int32_t>(std::ceil(font.pixelSize))};
    }
    const Face& face = *font.faces[0];
    const auto& size = face.face->size->metrics;
    const auto ascent = static_cast<std::int32_t>(std::ceil(size.ascender / kFixed * face.scale));
    const auto descent = static_cast<std::int32_t>(std::ceil(-size.descender / kFixed * face.scale));
    return {std::max(1, ascent + descent), ascent};
  }

  // The face that draws `c`: the first face when it has the character (or
  // nothing has it), else the first fallback that has it.
  int faceFor(LoadedFont& font, char32_t c) {
    if (font.faces.empty()) return -1;
    if (c == kZeroWidthSpace || FT_Get_Char_Index(font.faces[0]->face, c) != 0) return 0;
    if (const auto known = font.faceOfCharacter.find(c); known != font.faceOfCharacter.end()) return known->second;
    const int chosen = fallbackFor(font, c, false).value_or(0);
    font.faceOfCharacter[c] = chosen;
    return chosen;
  }

  // The face that draws `c` in its emoji presentation: the first colour
  // font that has it, else the face it would have anyway.
  int emojiFaceFor(LoadedFont& font, char32_t c) {
    if (font.faces.empty()) return -1;
    if (const auto known = font.emojiFaceOfCharacter.find(c); known != font.emojiFaceOfCharacter.end()) {
      return known->second;
    }
    const int chosen = fallbackFor(font, c, true).value_or(faceFor(font, c));
    font.emojiFaceOfCharacter[c] = chosen;
    return chosen;
  }

  // The first of the fonts fontconfig sorts for the request that has `c`
  // (a colour font only, when `colourOnly`), opened: as the font cache
  // remembers it, or found and then remembered.
  std::optional<int> fallbackFor(LoadedFont& font, char32_t c, bool colourOnly) {
    if (const auto file = cache.fallback(font.request, c, colourOnly)) {
      const int face = openFace(font, *file);
      if (face >= 0 && FT_Get_Char_Index(font.faces[face]->face, c) != 0) return face;
      return std::nullopt;
    }
    const auto found = searchFallback(font, c, colourOnly);
    cache.rememberFallback(font.request, c, colourOnly, found ? font.faceFiles[*found] : FaceFile{});
    return found;
  }

  std::optional<int> searchFallback(LoadedFont& font, char32_t c, bool colourOnly) {
    if (font.fallbacks == nullptr) {
      FcResult result = FcResultNoMatch;
      font.fallbacks = FcFontSort(fontconfig(), patternOf(font), FcTrue, nullptr, &result);
    }
    for (int i = 0; font.fallbacks != nullptr && i < font.fallbacks->nfont; ++i) {
      const FcPattern* candidate = font.fallbacks->fonts[i];
      FcCharSet* characters = nullptr;
      FcBool colour = FcFalse;
      if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &characters) != FcResultMatch ||
          !FcCharSetHasChar(characters, c) ||
          (colourOnly && (FcPatternGetBool(candidate, FC_COLOR, 0, &colour) != FcResultMatch || !colour))) {
        continue;
      }
      const int face = openFace(font, faceFileOf(candidate));
      if (face >= 0 && FT_Get_Char_Index(font.faces[face]->face, c) != 0) return face;
    }
    return std::nullopt;
  }

  ShapedLine shape(LoadedFont& font, std::u16string_view text) {
    ShapedLine line;
    const std::u32string points = codePoints(text);
    if (points.empty() || font.faces.empty()) return line;
    const auto count = static_cast<FriBidiStrIndex>(points.size());
    std::vector<FriBidiCharType> types(points.size());
    std::vector<FriBidiBracketType> brackets(points.size());
    std::vector<FriBidiLevel> levels(points.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(points.data());
    fribidi_get_bidi_types(chars, count, types.data());
    fribidi_get_bracket_types(chars, count, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()) == 0) {
      std::fill(levels.begin(), levels.end(), 0);
    }

    std::vector<Run> runs;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // A variation selector goes with the character it selects for, so
      // that the face that draws the character shapes the pair.
      const bool selector = points[i] == kEmojiPresentation && !runs.empty();
      const bool emoji = i + 1 < points.size() && points[i + 1] == kEmojiPresentation;
      const int face = selector ? runs.back().face : emoji ? emojiFaceFor(font, points[i]) : faceFor(font, points[i]);
      if (!runs.empty() && runs.back().level == levels[i] && runs.back().face == face) {
        ++runs.back().length;
      } else {
        runs.push_back({i, 1, levels[i], face});
      }
    }
    orderVisually(runs);

    hb_buffer_t* buffer = hb_buffer_create();
    for (const Run& run : runs) {
      Face& face = *font.faces[run.face];
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(points.data()),
                          static_cast<int>(points.size()), static_cast<unsigned>(run.start),
                          static_cast<int>(run.length));
      hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(face.shaper, buffer, nullptr, 0);
      unsigned glyphCount = 0;
      const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &glyphCount);
      const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &glyphCount);
      for (unsigned g = 0; g < glyphCount; ++g) {
        const double advance = positions[g].x_advance / kFixed * face.scale;
        line.glyphs.push_back({run.face, infos[g].codepoint, line.width + positions[g].x_offset / kFixed * face.scale,
                               positions[g].y_offset / kFixed * face.scale, advance});
        line.width += advance;
      }
    }
    hb_buffer_destroy(buffer);
    return line;
  }

  void drawOutline(Face& face, const Glyph& glyph, SpanTarget& target, double penX) {
    if (FT_Load_Glyph(face.face, glyph.id, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(std::lround(penX * kFixed)),
                         static_cast<FT_Pos>(std::lround(glyph.y * kFixed)));
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = paintSpans;
    params.user = &target;
    params.clip_box = {target.clip.left, static_cast<FT_Pos>(target.baseline - target.clip.bottom),
                       target.clip.right, static_cast<FT_Pos>(target.baseline - target.clip.top)};
    FT_Outline_Render(library, &slot->outline, &params);
  }

  // A colour (or grey) bitmap glyph, scaled to the font's size: each pixel
  // of the image averages the glyph's pixels under it.
  void drawBitmap(Face& face, const Glyph& glyph, SpanTarget& target, double penX) {
    if (FT_Load_Glyph(face.face, glyph.id, FT_LOAD_COLOR) != 0) return;
    const FT_GlyphSlot slot = face.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    if (!colour && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    const double scale = face.scale;
    const double left = penX + slot->bitmap_left * scale;
    const double top = static_cast<double>(target.baseline) - glyph.y - slot->bitmap_top * scale;
    const auto x0 = std::max<std::int64_t>(target.clip.left, static_cast<std::int64_t>(std::floor(left)));
    const auto y0 = std::max<std::int64_t>(target.clip.top, static_cast<std::int64_t>(std::floor(top)));
    const auto x1 = std::min<std::int64_t>(target.clip.right, static_cast<std::int64_t>(std::ceil(left + bitmap.width * scale)));
    const auto y1 = std::min<std::int64_t>(target.clip.bottom, static_cast<std::int64_t>(std::ceil(top + bitmap.rows * scale)));
    for (std::int64_t y = y0; y < y1; ++y) {
      const auto sy0 = static_cast<int>(std::max(0.0, (y - top) / scale));
      const auto sy1 = std::min<int>(static_cast<int>(bitmap.rows), std::max(sy0 + 1, static_cast<int>(std::ceil((y + 1 - top) / scale))));
      for (std::int64_t x = x0; x < x1; ++x) {
        const auto sx0 = static_cast<int>(std::max(0.0, (x - left) / scale));
        const auto sx1 = std::min<int>(static_cast<int>(bitmap.width), std::max(sx0 + 1, static_cast<int>(std::ceil((x + 1 - left) / scale))));
        double blue = 0, green = 0, red = 0, alpha = 0;
        int samples = 0;
        for (int sy = sy0; sy < sy1; ++sy) {
          const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(sy) * bitmap.pitch;
          for (int sx = sx0; sx < sx1; ++sx, ++samples) {
            if (colour) {
              blue += source[sx * 4], green += source[sx * 4 + 1], red += source[sx * 4 + 2], alpha += source[sx * 4 + 3];
            } else {
              alpha += source[sx];
            }
          }
        }
        if (samples == 0 || alpha <= 0) continue;
        const auto coverage = static_cast<std::uint32_t>(std::lround(alpha / samples));
        // Premultiplied colour over the pixel: the colour is unpremultiplied for the blend.
        const std::uint32_t rgb =
            colour ? (static_cast<std::uint32_t>(std::min(255.0, red * 255 / alpha)) << 16) |
                         (static_cast<std::uint32_t>(std::min(255.0, green * 255 / alpha)) << 8) |
                         static_cast<std::uint32_t>(std::min(255.0, blue * 255 / alpha))
                   : target.colour;
        target.image->blend(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), rgb, coverage);
      }
    }
  }
};

TextRenderer::TextRenderer() : TextRenderer(FontCache::userFile()) {}
TextRenderer::TextRenderer(std::string fontCacheFile) : fonts_(std::make_unique<Fonts>(std::move(fontCacheFile))) {}
TextRenderer::~TextRenderer() = default;

FontMetrics TextRenderer::fontMetrics(const FontRequest& font) {
  const FontMetrics metrics = fonts_->load(font).metrics;
  fonts_->cache.save();
  return metrics;
}

std::int64_t TextRenderer::textWidth(const FontRequest& font, std::u16string_view line) {
  const double width = fonts_->shape(fonts_->load(font), line).width;
  fonts_->cache.save();
  return static_cast<std::int64_t>(std::ceil(width - 1e-6));
}

void TextRenderer::drawLine(ArgbImage& image, const PixelRect& clip, const FontRequest& font, RgbValue colour,
                            std::int64_t left, std::int64_t top, std::u16string_view line) {
  LoadedFont& loaded = fonts_->load(font);
  const PixelRect area{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, image.width()),
                       std::min(clip.bottom, image.height())};
  if (area.left >= area.right || area.top >= area.bottom) return;
  if (top >= area.bottom || top + loaded.metrics.lineHeight <= area.top) return;
  SpanTarget target{&image, colour, top + loaded.metrics.ascent, area};
  // Glyphs reach a little past their advance; those far off the clip are skipped.
  const double reach = loaded.pixelSize * 2;
  for (const Glyph& glyph : fonts_->shape(loaded, line).glyphs) {
    const double penX = static_cast<double>(left) + glyph.x;
    if (penX + glyph.advance + reach < area.left || penX - reach > area.right) continue;
    Face& face = *loaded.faces[glyph.face];
    if (face.outlines) {
      fonts_->drawOutline(face, glyph, target, penX);
    } else {
      fonts_->drawBitmap(face, glyph, target, penX);
    }
  }
  fonts_->cache.save();
}

}  // namespace kismo::render
