// Ending the program at once, from wherever the decision falls (inside a
// window's event handler, for example). Tests swap in an end that throws.
#pragma once

#include <cstdlib>

namespace kismo {

class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;

  // Ends the program with `status`; never returns.
  [[noreturn]] void endProgram(int status) {
    end(status);
    std::abort();  // an end that returned is a broken end
  }

 protected:
  // Must not return: ends the process, or throws in tests.
  virtual void end(int status) = 0;
};

// Flushes standard output and error, then ends the process at once, without
// running the window layer's teardown.
ProgramEnd& processProgramEnd();

}  // namespace kismo
