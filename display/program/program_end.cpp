/*
 * Ends the process with `_Exit`, which runs neither exit handlers nor static destructors and need
 * not flush streams, so open output is flushed first.
 */
#include "display/program/program_end.h"

#include <cstdio>
#include <cstdlib>

namespace kismo {
namespace {

class ProcessProgramEnd final : public ProgramEnd {
 public:
  void end(int status) override {
    std::fflush(nullptr);
    std::_Exit(status);
  }
};

}  // namespace

ProgramEnd& processProgramEnd() {
  static ProcessProgramEnd end;
  return end;
}

}  // namespace kismo
