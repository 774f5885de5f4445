/*
 * Joins the information box's text from adjacent literals at compile time, so KISMO_VERSION must
 * itself be a string literal, then widens it to UTF-16.
 */
#include "display/window/information_text.h"

#include <string>

#include "common/text.h"
#include "common/version.h"

namespace kismo {

std::u16string informationText() {
  return asciiToU16("Kismo Version " KISMO_VERSION
                    "\r\nWritten by the Kismo developers."
                    "\r\nQuestions and reports: https://kismo.example.org"
                    "\r\nCopyright (c) 2026 the Kismo developers. All rights reserved.");
}

}  // namespace kismo
