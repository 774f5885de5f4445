#include "display/window/form_layout.h"

#include <algorithm>
#include <cmath>

#include "display/window/label_pieces.h"

namespace kismo {

void layOutFortune(FortuneForm& form, FortuneScreen& screen, std::u16string_view text,
                   std::int32_t frameX, std::int32_t frameY) {
  const auto pieces = cutIntoLabelPieces(text);
  const int highest = static_cast<int>(pieces.size()) - 1;
  form.setLabelCaption(0, pieces[0]);
  for (int index = 1; index <= highest; ++index) {
    form.addLabel(index);
    form.setLabelTop(index, form.labelTop(index - 1) + form.labelHeight(index - 1));
    form.setLabelCaption(index, pieces[index]);
    form.showLabel(index);
  }

  // Whole twips round half to even, as the form's own unit does.
  double width = 0;
  double height = 0;
  for (int index = 0; index <= highest; ++index) {
    width = std::max(width, std::nearbyint(form.labelWidth(index)));
    height = std::nearbyint(height + form.labelHeight(index));
  }
  form.setFormSize(width + 2.0 * frameX * screen.twipsPerPixelX(),
               height + 2.0 * frameY * screen.twipsPerPixelY());
}

}  // namespace kismo
