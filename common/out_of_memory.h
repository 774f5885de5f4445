// The last word on exhausted memory: every program's main runs its body
// through runReportingOutOfMemory, so a std::bad_alloc that no caller could
// handle ends the program with a message and status 1 instead of an abort.
#pragma once

#include <cstdio>
#include <new>

namespace kismo {

// Runs `body` and returns its status; when it throws std::bad_alloc, writes
// "PROGRAM: Out of memory" to standard error and returns 1. Writing the
// message allocates nothing.
template <class Body>
int runReportingOutOfMemory(const char* program, Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs(program, stderr);
    std::fputs(": Out of memory\n", stderr);
    return 1;
  }
}

}  // namespace kismo
