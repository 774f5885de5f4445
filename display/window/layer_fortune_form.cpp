/*
 * Keeps a fortune as labels of text lines and turns them into scenes for the window layer. layOut
 * cuts and measures the text and sets the form's size; fitInto may then wrap the lines and limit
 * that size, which turns scrolling on. show and scrollBy both draw what scene builds from the
 * labels, the size and the scroll offset. The font has to be set before layOut, because a later
 * change drops the cached measurements but leaves the size and the label tops as they were.
 */
#include "display/window/layer_fortune_form.h"

#include <algorithm>
#include <cmath>

#include "display/window/desktop_palette.h"
#include "display/window/label_pieces.h"
#include "display/window/line_wrap.h"

namespace kismo {
namespace {

constexpr double kPointsPerInch = 72;
constexpr int kLinesPerWheelStep = 3;

// The lines of a caption: split at each line feed, a carriage return
// before it dropped.
std::vector<std::u16string> captionLines(std::u16string_view caption) {
  std::vector<std::u16string> lines;
  while (true) {
    const std::size_t feed = caption.find(u'\n');
    // Without a further feed, `feed` is npos and the line takes all that is left. An empty caption
    // thus gives one empty line, and a caption ending in a feed gives an empty last line.
    std::u16string_view line = caption.substr(0, feed);
    if (feed != std::u16string_view::npos && !line.empty() && line.back() == u'\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (feed == std::u16string_view::npos) return lines;
    caption.remove_prefix(feed + 1);
  }
}

}  // namespace

// `dotsPerInch` must be above zero, since it divides: 96 gives 1440 / 96 = 15 twips per pixel.
// setFont needs that value, so it runs in the body.
LayerFortuneForm::LayerFortuneForm(WindowLayer& layer, double dotsPerInch)
    : layer_(layer),
      twipsPerPixel_(kTwipsPerInch / dotsPerInch),
      id_(layer.createForm(FormKind::kFortune, u"Kismo", kNoForm)) {
  setFont(u"MS Sans Serif", 12);
}

LayerFortuneForm::~LayerFortuneForm() { layer_.destroyForm(id_); }

void LayerFortuneForm::setFont(std::u16string_view family, std::int16_t points) {
  font_.family = family;
  // The inner quotient gives back the dots per inch, so 12 points at 96 make 12 * 96 / 72 = 16
  // pixels.
  if (points > 0) font_.pixelSize = points * (kTwipsPerInch / twipsPerPixel_) / kPointsPerInch;
  measured_ = false;
  for (Label& each : labels_) each.widestLine = -1;
}

std::int32_t LayerFortuneForm::lineHeight() {
  if (!measured_) {
    metrics_ = layer_.fontMetrics(font_);
    measured_ = true;
  }
  return metrics_.lineHeight;
}

std::int64_t LayerFortuneForm::labelHeight(const Label& label) {
  return static_cast<std::int64_t>(label.lines.size()) * lineHeight();
}

std::int64_t LayerFortuneForm::widestLine(Label& label) {
  // Measures once per label and font. A label of empty lines caches 0, which is why "not measured"
  // has to be a negative number.
  if (label.widestLine < 0) {
    label.widestLine = 0;
    for (const auto& line : label.lines) {
      label.widestLine = std::max(label.widestLine, layer_.textWidth(font_, line));
    }
  }
  return label.widestLine;
}

void LayerFortuneForm::layOut(std::u16string_view text, std::int32_t frameX, std::int32_t frameY) {
  frameX_ = frameX;
  frameY_ = frameY;
  labels_.clear();
  std::vector<LabelSize> sizes;
  std::int64_t top = 0;
  for (const auto& piece : cutIntoLabelPieces(text)) {
    // `top` is the summed height of the labels before this one: with 20-pixel lines, a two-line
    // label puts the next at 40.
    Label& label = labels_.emplace_back(Label{captionLines(piece), top, -1});
    sizes.push_back({widestLine(label), labelHeight(label)});
    top += sizes.back().height;
  }
  size_ = fortuneFormSize(sizes, frameX, frameY, twipsPerPixel_);
}

std::int64_t LayerFortuneForm::widthInPixels() const {
  // Turns twips back into pixels, 3090 at 15 per pixel being 206, and never gives less than one
  // pixel.
  return std::max<std::int64_t>(1, std::llround(size_.width / twipsPerPixel_));
}

std::int64_t LayerFortuneForm::heightInPixels() const {
  return std::max<std::int64_t>(1, std::llround(size_.height / twipsPerPixel_));
}

bool LayerFortuneForm::fitInto(const PixelRect& workArea) {
  const std::int64_t areaWidth = workArea.right - workArea.left;
  const std::int64_t areaHeight = workArea.bottom - workArea.top;
  const bool tooWide = widthInPixels() > areaWidth;
  if (!tooWide && heightInPixels() <= areaHeight) return false;

  const MeasureText measure = [&](std::u16string_view run) { return layer_.textWidth(font_, run); };
  const std::int64_t textWidth = readableWrapWidth(areaWidth - 2 * frameX_, measure);
  std::int64_t widest = 0;
  std::int64_t top = 0;
  for (Label& each : labels_) {
    // A form that is only too high keeps its lines; in one that is too wide, just the labels
    // beyond the wrap width are rewrapped.
    if (tooWide && widestLine(each) > textWidth) {
      std::vector<std::u16string> wrapped;
      for (const auto& line : each.lines) {
        auto pieces = wrapLine(line, textWidth, measure);
        wrapped.insert(wrapped.end(), std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
      }
      each.lines = std::move(wrapped);
      // The cached width belonged to the unwrapped lines, and the next statement reads it again.
      each.widestLine = -1;
    }
    widest = std::max(widest, widestLine(each));
    // Wrapping adds lines, so the labels below a wrapped one move down and their tops are set
    // anew.
    each.top = top;
    top += labelHeight(each);
  }
  reduced_ = true;
  const std::int64_t width = std::min(widest + 2 * frameX_, areaWidth);
  // With 900 pixels of text, a 3-pixel frame and an area 450 high, min(906, 450) gives 450; the
  // cut-off text is reached by scrolling.
  const std::int64_t height = std::min(textHeight() + 2 * frameY_, areaHeight);
  size_ = {static_cast<double>(width) * twipsPerPixel_, static_cast<double>(height) * twipsPerPixel_};
  return true;
}

void LayerFortuneForm::show(const PixelRect& outer, FormAnchor anchor) {
  // Moving, raising and drawing come before the layer's show, so the form first appears in place
  // with its content. The scene takes its size from `size_`, not from `outer`.
  layer_.moveForm(id_, outer, anchor);
  layer_.setTopmost(id_, true);
  layer_.draw(id_, scene());
  layer_.show(id_);
  shown_ = true;
}

std::int64_t LayerFortuneForm::textHeight() {
  std::int64_t lines = 0;
  for (const Label& each : labels_) lines += static_cast<std::int64_t>(each.lines.size());
  return lines * lineHeight();
}

std::int64_t LayerFortuneForm::clientHeight() {
  // The frame can be higher than a form squeezed into a small area; the result is then 0, not
  // negative.
  return std::max<std::int64_t>(0, heightInPixels() - 2 * frameY_);
}

void LayerFortuneForm::scrollBy(int steps) {
  if (!reduced_) return;
  // The offset at which the last line meets the bottom of the client area: 900 pixels of text in
  // 444 give 456. Text that fits gives 0.
  const std::int64_t limit = std::max<std::int64_t>(0, textHeight() - clientHeight());
  // Three lines a step, but never more than the client area shows, so no
  // part of a line taller than the window is stepped over.
  const std::int64_t step = std::min(static_cast<std::int64_t>(kLinesPerWheelStep) * lineHeight(),
                                     std::max<std::int64_t>(1, clientHeight()));
  // With a limit of 456 and a step of 60, one step down from 420 stops at 456. A further step
  // changes nothing and returns without drawing.
  const std::int64_t wanted = std::clamp(scrollTop_ + steps * step, std::int64_t{0}, limit);
  if (wanted == scrollTop_) return;
  scrollTop_ = wanted;
  // Before the form is shown only the offset is kept; show draws with it.
  if (shown_) layer_.draw(id_, scene());
}

FormScene LayerFortuneForm::scene() {
  FormScene scene;
  // Limited before narrowing, since the pixel count is 64-bit and the scene's fields are 32-bit.
  scene.width = static_cast<std::int32_t>(std::min<std::int64_t>(widthInPixels(), INT32_MAX / 2));
  scene.height = static_cast<std::int32_t>(std::min<std::int64_t>(heightInPixels(), INT32_MAX / 2));
  scene.clientArea = {frameX_, frameY_, scene.width - frameX_, scene.height - frameY_};
  scene.frameFace = paletteColour(PaletteRole::kButton);
  scene.frameLight = paletteColour(PaletteRole::kLight);
  scene.frameShadow = paletteColour(PaletteRole::kDark);
  scene.frameDarkShadow = paletteColour(PaletteRole::kShadow);
  scene.background = backColour_;
  // The lower bound of 1 matters for a 1-pixel frame, where the integer 1 * 2 / 3 is 0.
  if (frameX_ > 0 && frameY_ > 0) {
    // Two thirds of the frame: 2 pixels of a 3-pixel frame, twice that on a
    // screen of twice the dots per inch.
    scene.bevels.push_back({{0, 0, scene.width, scene.height}, std::max(1, std::min(frameX_, frameY_) * 2 / 3), true});
  }
  scene.font = font_;
  scene.textColour = textColour_;

  const std::int64_t height = lineHeight();
  const std::int64_t visibleTop = scrollTop_;
  const std::int64_t visibleBottom = scrollTop_ + clientHeight();
  for (const Label& each : labels_) {
    const std::int64_t count = static_cast<std::int64_t>(each.lines.size());
    // Skips labels wholly above or below the visible part; the test on `height` also guards the
    // division that follows.
    if (height <= 0 || each.top + count * height <= visibleTop || each.top >= visibleBottom) continue;
    const std::int64_t first = std::max<std::int64_t>(0, (visibleTop - each.top) / height);
    for (std::int64_t line = first; line < count && each.top + line * height < visibleBottom; ++line) {
      scene.texts.push_back({each.lines[line], frameX_, frameY_ + each.top + line * height - scrollTop_});
    }
  }
  return scene;
}

}  // namespace kismo
