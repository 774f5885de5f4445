// Warnings: a value the program took, but not as it was written or not as
// the user will expect (a key that is no number, a font size that cannot be
// drawn, a prepend file that is not there). The program says so on standard
// error, one line each, and goes on.
#pragma once

#include <string_view>

namespace kismo {

class Warnings {
 public:
  virtual ~Warnings() = default;
  virtual void warn(std::u16string_view text) = 0;
};

// Writes "Kismo: warning: TEXT" lines on standard error.
Warnings& standardErrorWarnings();

}  // namespace kismo
