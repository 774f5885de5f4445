// The program's error messages and how it ends. Every message box of the
// program carries the critical-stop icon; after any such message the program
// ends with status 1, whether the message ended it or it went on first.
#pragma once

#include <string_view>

#include "display/layer/window_services_source.h"
#include "display/program/program_end.h"

namespace kismo {

class ProgramMessages {
 public:
  ProgramMessages(WindowServicesSource& windows, ProgramEnd& end) : windows_(windows), end_(end) {}

  // Shows the message; the program goes on.
  void error(std::u16string_view text);

  // Shows the message, then ends the program with status 1.
  [[noreturn]] void fatal(std::u16string_view text);

  // Ends the program with its exit status.
  [[noreturn]] void endProgram() { end_.endProgram(exitStatus()); }

  // 0 after a run without error messages, else 1.
  int exitStatus() const { return errorShown_ ? 1 : 0; }

 private:
  WindowServicesSource& windows_;
  ProgramEnd& end_;
  bool errorShown_ = false;
};

}  // namespace kismo
