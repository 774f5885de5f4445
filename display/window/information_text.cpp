#include "display/window/information_text.h"

#include <string>

#include "common/text.h"

namespace kismo {

std::u16string informationText() {
  const std::string version = std::to_string(KISMO_VERSION_MAJOR) + "." +
                              std::to_string(KISMO_VERSION_MINOR) + "." +
                              std::to_string(KISMO_VERSION_PATCH);
  return asciiToU16("Kismo Version " + version +
                    "\r\nWritten by the Kismo developers."
                    "\r\nQuestions and reports: see the README that comes with Kismo."
                    "\r\nCopyright (c) 2026 the Kismo developers. Free software under the MIT License.");
}

}  // namespace kismo
