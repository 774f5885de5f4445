#include "display/window/form_layout.h"

#include <algorithm>
#include <cmath>

namespace kismo {

TwipSize fortuneFormSize(std::span<const LabelSize> labels, std::int32_t frameX, std::int32_t frameY,
                         double twipsPerPixel) {
  // Whole twips round half to even, as the form's own unit does.
  double width = 0;
  double height = 0;
  for (const LabelSize& label : labels) {
    width = std::max(width, std::nearbyint(static_cast<double>(label.width) * twipsPerPixel));
    height = std::nearbyint(height + static_cast<double>(label.height) * twipsPerPixel);
  }
  return {width + 2.0 * frameX * twipsPerPixel, height + 2.0 * frameY * twipsPerPixel};
}

}  // namespace kismo
