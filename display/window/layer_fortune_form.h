// The form `frmFortune` over the window layer: the label array
// `lblFortune` kept in memory and measured with the layer's fonts, the
// form's size and place, and the drawing of its frame and text as one
// scene. It also applies the fit rule and scrolls a form that the rule
// limited to the work area's height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/layer/window_layer.h"
#include "display/window/fortune_form.h"

namespace kismo {

class LayerFortuneForm final : public FortuneForm {
 public:
  // Creates the invisible form with label 0 as designed: the placeholder
  // caption in "MS Sans Serif", 12 points.
  LayerFortuneForm(WindowLayer& layer, FortuneScreen& screen);
  ~LayerFortuneForm() override;
  LayerFortuneForm(const LayerFortuneForm&) = delete;
  LayerFortuneForm& operator=(const LayerFortuneForm&) = delete;

  FormId id() const { return id_; }

  // The font of every label, in points at the screen's dots per inch; a
  // size of 0 or less keeps the size in use.
  void setFont(std::u16string_view family, std::int16_t points);
  void setTextColour(RgbValue colour) { textColour_ = colour; }
  void setBackColour(RgbValue colour) { backColour_ = colour; }

  // The dialog frame in pixels on each side.
  void setFrame(std::int32_t frameX, std::int32_t frameY);

  // The fit rule: a form larger than `workArea` has its lines wrapped to
  // the work area's width (when it is too wide) and is limited to the work
  // area's size; the rest of its text scrolls. Returns whether the form
  // was reduced; a form that fits is left as it is.
  bool fitInto(const PixelRect& workArea);
  bool reduced() const { return reduced_; }

  // Scrolls a reduced form by `steps` wheel steps of three lines each, or
  // of the client area's height when that is less (positive: down), within
  // its text.
  void scrollBy(int steps);
  std::int64_t scrollTop() const { return scrollTop_; }

  // The scene the form shows now: only the lines that its client area
  // shows are in it.
  FormScene scene();

  // FortuneForm
  void addLabel(int index) override;
  void setLabelCaption(int index, std::u16string_view caption) override;
  void setLabelTop(int index, double top) override;
  void showLabel(int index) override;
  double labelTop(int index) override;
  double labelWidth(int index) override;
  double labelHeight(int index) override;
  void setFormSize(double width, double height) override;
  double formWidth() override { return width_; }
  double formHeight() override { return height_; }
  void moveForm(double left, double top) override;
  void setTopmost(bool topmost) override;
  void showForm() override;

 private:
  struct Label {
    std::vector<std::u16string> lines;
    double top = 0;
    bool visible = true;
    std::int64_t widestLine = -1;  // pixels; -1 until measured
  };

  Label& label(int index);
  std::int64_t widestLine(Label& label);
  std::int32_t lineHeight();
  std::int64_t pixelsX(double twips);
  std::int64_t pixelsY(double twips);
  PixelRect outerRect();
  std::int64_t textHeight();
  std::int64_t clientHeight();
  void redrawIfShown();

  WindowLayer& layer_;
  FortuneScreen& screen_;
  FormId id_;
  std::vector<Label> labels_;
  FontRequest font_;
  FontMetrics metrics_;
  bool measured_ = false;
  RgbValue textColour_ = 0x000000;
  RgbValue backColour_ = 0xEFEFEF;
  std::int32_t frameX_ = 0;
  std::int32_t frameY_ = 0;
  double width_ = 0;
  double height_ = 0;
  double left_ = 0;
  double top_ = 0;
  bool reduced_ = false;
  bool shown_ = false;
  std::int64_t scrollTop_ = 0;
};

}  // namespace kismo
