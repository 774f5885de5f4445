// The fortune window and its screen as the layout and placement logic see
// them. Positions and sizes are in twips (1/1440 inch); the window layer
// converts them to pixels with the screen's twips per pixel.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/layer/scene.h"

namespace kismo {

// The form `frmFortune` with its label array `lblFortune`. Label 0 always
// exists; labels sit at Left 0 inside the dialog frame.
class FortuneForm {
 public:
  virtual ~FortuneForm() = default;

  // Adds label `index` as an invisible copy of label 0 (font, colours,
  // auto-size, plain text, Left 0). Labels are added in index order.
  virtual void addLabel(int index) = 0;

  // The label's caption; the label takes the size of its text.
  virtual void setLabelCaption(int index, std::u16string_view caption) = 0;
  virtual void setLabelTop(int index, double top) = 0;
  virtual void showLabel(int index) = 0;

  virtual double labelTop(int index) = 0;
  virtual double labelWidth(int index) = 0;
  virtual double labelHeight(int index) = 0;

  // The form's outer size, dialog frame included.
  virtual void setFormSize(double width, double height) = 0;
  virtual double formWidth() = 0;
  virtual double formHeight() = 0;

  // The form's outer top left corner on the screen.
  virtual void moveForm(double left, double top) = 0;

  // Puts the form into the topmost band, or takes it out.
  virtual void setTopmost(bool topmost) = 0;

  // Makes the form visible.
  virtual void showForm() = 0;
};

// The screen the form is placed on.
class FortuneScreen {
 public:
  virtual ~FortuneScreen() = default;

  virtual double twipsPerPixelX() = 0;
  virtual double twipsPerPixelY() = 0;

  // The screen's size in twips.
  virtual double width() = 0;
  virtual double height() = 0;

  // The taskbar's rectangle in pixels; it may reach past the screen.
  virtual PixelRect taskbarRect() = 0;
};

}  // namespace kismo
