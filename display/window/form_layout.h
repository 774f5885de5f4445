// Lays a fortune out over the form's labels and sizes the form to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/window/fortune_form.h"

namespace kismo {

// Shows `text` on a form that holds only label 0: the pieces of
// `cutIntoLabelPieces` go into labels 0, 1, ... each under the one before.
// The form becomes as wide as its widest label and as high as its labels
// together (each rounded to whole twips), plus the dialog frame of
// `frameX` x `frameY` pixels on every side.
void layOutFortune(FortuneForm& form, FortuneScreen& screen, std::u16string_view text,
                   std::int32_t frameX, std::int32_t frameY);

}  // namespace kismo
