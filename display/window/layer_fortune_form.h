// The form `frmFortune` over the window layer: the label array
// `lblFortune` kept in memory and measured with the layer's fonts, the
// form's size, and the drawing of its frame and text as one scene. It also
// applies the fit rule and scrolls a form that the rule limited to the work
// area's height. Sizes are pixels, except the form's own size, which is
// whole twips as `sDisplay` sets it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/layer/window_layer.h"
#include "display/window/form_layout.h"

namespace kismo {

class LayerFortuneForm {
 public:
  // Creates the invisible form, its labels in "MS Sans Serif", 12 points,
  // on a screen of `dotsPerInch`.
  LayerFortuneForm(WindowLayer& layer, double dotsPerInch);
  ~LayerFortuneForm();
  LayerFortuneForm(const LayerFortuneForm&) = delete;
  LayerFortuneForm& operator=(const LayerFortuneForm&) = delete;

  FormId id() const { return id_; }

  // The font of every label, in points at the screen's dots per inch; a
  // size of 0 or less keeps the size in use.
  void setFont(std::u16string_view family, std::int16_t points);
  void setTextColour(RgbValue colour) { textColour_ = colour; }
  void setBackColour(RgbValue colour) { backColour_ = colour; }

  // `sDisplay`: the pieces of `text` go into labels stacked one under the
  // other, and the form takes their size with a dialog frame of `frameX`
  // x `frameY` pixels on every side.
  void layOut(std::u16string_view text, std::int32_t frameX, std::int32_t frameY);

  // The form's size in twips.
  TwipSize size() const { return size_; }

  // The fit rule: a form larger than `workArea` has its lines wrapped to
  // the work area's width (when it is too wide) and is limited to the work
  // area's size; the rest of its text scrolls. Returns whether the form
  // was reduced; a form that fits is left as it is.
  bool fitInto(const PixelRect& workArea);
  bool reduced() const { return reduced_; }

  // Moves the form to `outer`, puts it into the topmost band, draws it and
  // shows it.
  void show(const PixelRect& outer, FormAnchor anchor);

  // Scrolls a reduced form by `steps` wheel steps of three lines each, or
  // of the client area's height when that is less (positive: down), within
  // its text.
  void scrollBy(int steps);
  std::int64_t scrollTop() const { return scrollTop_; }

  // The scene the form shows now: only the lines that its client area
  // shows are in it.
  FormScene scene();

 private:
  struct Label {
    std::vector<std::u16string> lines;
    std::int64_t top = 0;
    std::int64_t widestLine = -1;  // -1 until measured
  };

  std::int64_t widestLine(Label& label);
  std::int32_t lineHeight();
  std::int64_t labelHeight(const Label& label);
  std::int64_t widthInPixels() const;
  std::int64_t heightInPixels() const;
  std::int64_t textHeight();
  std::int64_t clientHeight();

  WindowLayer& layer_;
  double twipsPerPixel_;
  FormId id_;
  std::vector<Label> labels_;
  FontRequest font_;
  FontMetrics metrics_;
  bool measured_ = false;
  RgbValue textColour_ = 0x000000;
  RgbValue backColour_ = 0xEFEFEF;
  std::int32_t frameX_ = 0;
  std::int32_t frameY_ = 0;
  TwipSize size_{2250, 2520};
  bool reduced_ = false;
  bool shown_ = false;
  std::int64_t scrollTop_ = 0;
};

}  // namespace kismo
