/*
 * Notes the error before opening the box, so the exit status is already 1 while the box is up.
 */
#include "display/program/program_messages.h"

namespace kismo {

void ProgramMessages::error(std::u16string_view text) {
  errorShown_ = true;
  windows_.services().messageBox(text, kMessageCritical);
}

}  // namespace kismo
