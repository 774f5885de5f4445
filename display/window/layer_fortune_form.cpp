#include "display/window/layer_fortune_form.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "display/window/desktop_palette.h"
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
    std::u16string_view line = caption.substr(0, feed);
    if (feed != std::u16string_view::npos && !line.empty() && line.back() == u'\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (feed == std::u16string_view::npos) return lines;
    caption.remove_prefix(feed + 1);
  }
}

}  // namespace

LayerFortuneForm::LayerFortuneForm(WindowLayer& layer, FortuneScreen& screen)
    : layer_(layer), screen_(screen), id_(layer.createForm(FormKind::kFortune, u"Kismo", kNoForm)) {
  labels_.push_back(Label{{u"The Quick Brown Fox"}, 0, true, -1});
  setFont(u"MS Sans Serif", 12);
  width_ = 2250;
  height_ = 2520;
  moveForm(3660, 4200);
}

LayerFortuneForm::~LayerFortuneForm() { layer_.destroyForm(id_); }

void LayerFortuneForm::setFont(std::u16string_view family, std::int16_t points) {
  font_.family = family;
  if (points > 0) font_.pixelSize = points * (1440 / screen_.twipsPerPixelY()) / kPointsPerInch;
  measured_ = false;
  for (Label& each : labels_) each.widestLine = -1;
}

void LayerFortuneForm::setFrame(std::int32_t frameX, std::int32_t frameY) {
  frameX_ = frameX;
  frameY_ = frameY;
}

LayerFortuneForm::Label& LayerFortuneForm::label(int index) {
  if (index < 0 || index >= static_cast<int>(labels_.size())) throw std::out_of_range("no such label");
  return labels_[index];
}

std::int32_t LayerFortuneForm::lineHeight() {
  if (!measured_) {
    metrics_ = layer_.fontMetrics(font_);
    measured_ = true;
  }
  return metrics_.lineHeight;
}

std::int64_t LayerFortuneForm::widestLine(Label& label) {
  if (label.widestLine < 0) {
    label.widestLine = 0;
    for (const auto& line : label.lines) {
      label.widestLine = std::max(label.widestLine, layer_.textWidth(font_, line));
    }
  }
  return label.widestLine;
}

void LayerFortuneForm::addLabel(int index) {
  if (index != static_cast<int>(labels_.size())) throw std::logic_error("labels are added in order");
  Label copy = labels_[0];
  copy.top = 0;
  copy.visible = false;
  labels_.push_back(std::move(copy));
}

void LayerFortuneForm::setLabelCaption(int index, std::u16string_view caption) {
  Label& target = label(index);
  target.lines = captionLines(caption);
  target.widestLine = -1;
}

void LayerFortuneForm::setLabelTop(int index, double top) { label(index).top = top; }
void LayerFortuneForm::showLabel(int index) { label(index).visible = true; }
double LayerFortuneForm::labelTop(int index) { return label(index).top; }

double LayerFortuneForm::labelWidth(int index) {
  return static_cast<double>(widestLine(label(index))) * screen_.twipsPerPixelX();
}

double LayerFortuneForm::labelHeight(int index) {
  return static_cast<double>(label(index).lines.size()) * lineHeight() * screen_.twipsPerPixelY();
}

void LayerFortuneForm::setFormSize(double width, double height) {
  width_ = width;
  height_ = height;
  layer_.setGeometry(id_, outerRect());
}

std::int64_t LayerFortuneForm::pixelsX(double twips) {
  return std::llround(twips / screen_.twipsPerPixelX());
}

std::int64_t LayerFortuneForm::pixelsY(double twips) {
  return std::llround(twips / screen_.twipsPerPixelY());
}

PixelRect LayerFortuneForm::outerRect() {
  const auto clampToInt = [](std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN / 2, INT32_MAX / 2));
  };
  const std::int64_t left = pixelsX(left_);
  const std::int64_t top = pixelsY(top_);
  return {clampToInt(left), clampToInt(top), clampToInt(left + std::max<std::int64_t>(1, pixelsX(width_))),
          clampToInt(top + std::max<std::int64_t>(1, pixelsY(height_)))};
}

void LayerFortuneForm::moveForm(double left, double top) {
  left_ = left;
  top_ = top;
  layer_.setGeometry(id_, outerRect());
}

void LayerFortuneForm::setTopmost(bool topmost) { layer_.setTopmost(id_, topmost); }

void LayerFortuneForm::showForm() {
  layer_.draw(id_, scene());
  layer_.show(id_);
  shown_ = true;
}

bool LayerFortuneForm::fitInto(const PixelRect& workArea) {
  const std::int64_t areaWidth = workArea.right - workArea.left;
  const std::int64_t areaHeight = workArea.bottom - workArea.top;
  const bool tooWide = pixelsX(width_) > areaWidth;
  if (!tooWide && pixelsY(height_) <= areaHeight) return false;

  const MeasureText measure = [&](std::u16string_view run) { return layer_.textWidth(font_, run); };
  const std::int64_t textWidth = readableWrapWidth(areaWidth - 2 * frameX_, measure);
  std::int64_t widest = 0;
  for (Label& each : labels_) {
    if (tooWide && widestLine(each) > textWidth) {
      std::vector<std::u16string> wrapped;
      for (const auto& line : each.lines) {
        auto pieces = wrapLine(line, textWidth, measure);
        wrapped.insert(wrapped.end(), std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
      }
      each.lines = std::move(wrapped);
      each.widestLine = -1;
    }
    widest = std::max(widest, widestLine(each));
  }
  for (std::size_t index = 1; index < labels_.size(); ++index) {
    labels_[index].top = labels_[index - 1].top + labelHeight(static_cast<int>(index - 1));
  }
  reduced_ = true;
  const std::int64_t width = std::min(widest + 2 * frameX_, areaWidth);
  const std::int64_t height = std::min(textHeight() + 2 * frameY_, areaHeight);
  setFormSize(static_cast<double>(width) * screen_.twipsPerPixelX(),
              static_cast<double>(height) * screen_.twipsPerPixelY());
  return true;
}

std::int64_t LayerFortuneForm::textHeight() {
  std::int64_t lines = 0;
  for (const Label& each : labels_) lines += static_cast<std::int64_t>(each.lines.size());
  return lines * lineHeight();
}

std::int64_t LayerFortuneForm::clientHeight() {
  return std::max<std::int64_t>(0, pixelsY(height_) - 2 * frameY_);
}

void LayerFortuneForm::scrollBy(int steps) {
  if (!reduced_) return;
  const std::int64_t limit = std::max<std::int64_t>(0, textHeight() - clientHeight());
  // Three lines a step, but never more than the client area shows, so no
  // part of a line taller than the window is stepped over.
  const std::int64_t step = std::min(static_cast<std::int64_t>(kLinesPerWheelStep) * lineHeight(),
                                     std::max<std::int64_t>(1, clientHeight()));
  const std::int64_t wanted = std::clamp(scrollTop_ + steps * step, std::int64_t{0}, limit);
  if (wanted == scrollTop_) return;
  scrollTop_ = wanted;
  redrawIfShown();
}

void LayerFortuneForm::redrawIfShown() {
  if (shown_) layer_.draw(id_, scene());
}

FormScene LayerFortuneForm::scene() {
  FormScene scene;
  scene.width = static_cast<std::int32_t>(outerRect().right - outerRect().left);
  scene.height = static_cast<std::int32_t>(outerRect().bottom - outerRect().top);
  scene.clientArea = {frameX_, frameY_, scene.width - frameX_, scene.height - frameY_};
  scene.frameFace = paletteColour(PaletteRole::kButton);
  scene.frameLight = paletteColour(PaletteRole::kLight);
  scene.frameShadow = paletteColour(PaletteRole::kDark);
  scene.frameDarkShadow = paletteColour(PaletteRole::kShadow);
  scene.background = backColour_;
  if (frameX_ > 0 && frameY_ > 0) {
    scene.bevels.push_back({{0, 0, scene.width, scene.height}, std::min({frameX_, frameY_, 2}), true});
  }
  scene.font = font_;
  scene.textColour = textColour_;

  const std::int64_t height = lineHeight();
  const std::int64_t visibleTop = scrollTop_;
  const std::int64_t visibleBottom = scrollTop_ + clientHeight();
  for (const Label& each : labels_) {
    if (!each.visible) continue;
    const std::int64_t labelTop = pixelsY(each.top);
    const std::int64_t count = static_cast<std::int64_t>(each.lines.size());
    if (height <= 0 || labelTop + count * height <= visibleTop || labelTop >= visibleBottom) continue;
    const std::int64_t first = std::max<std::int64_t>(0, (visibleTop - labelTop) / height);
    for (std::int64_t line = first; line < count && labelTop + line * height < visibleBottom; ++line) {
      scene.texts.push_back({each.lines[line], frameX_, frameY_ + labelTop + line * height - scrollTop_});
    }
  }
  return scene;
}

}  // namespace kismo
