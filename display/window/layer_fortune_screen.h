// The screen as the layout and placement see it, read from the window
// layer: its size, its twips per pixel from the dots per inch, and the
// taskbar made from its work area.
#pragma once

#include "display/layer/window_layer.h"
#include "display/window/fortune_form.h"

namespace kismo {

class LayerFortuneScreen final : public FortuneScreen {
 public:
  explicit LayerFortuneScreen(WindowLayer& layer) : layer_(layer) {}

  double twipsPerPixelX() override;
  double twipsPerPixelY() override;
  double width() override;
  double height() override;
  PixelRect taskbarRect() override;

 private:
  WindowLayer& layer_;
};

}  // namespace kismo
