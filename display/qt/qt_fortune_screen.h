// The primary screen as the placement sees it: twips per pixel from its
// logical dots per inch, and the taskbar read from the edge its panels
// reserve (full geometry against available geometry).
#pragma once

#include "display/window/fortune_form.h"

namespace kismo {

class QtFortuneScreen : public FortuneScreen {
 public:
  double twipsPerPixelX() override;
  double twipsPerPixelY() override;
  double width() override;
  double height() override;
  PixelRect taskbarRect() override;
};

}  // namespace kismo
