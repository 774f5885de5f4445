// The program's error messages. Every message box of the program carries the
// critical-stop icon; after any such message the program ends with status 1,
// whether the message ended it or it went on first.
#pragma once

#include <string_view>

#include "display/layer/window_services_source.h"

namespace kismo {

class ProgramMessages {
 public:
  explicit ProgramMessages(WindowServicesSource& windows) : windows_(windows) {}

  // Shows the message.
  void error(std::u16string_view text);

  // 0 after a run without error messages, else 1.
  int exitStatus() const { return errorShown_ ? 1 : 0; }

 private:
  WindowServicesSource& windows_;
  bool errorShown_ = false;
};

}  // namespace kismo
