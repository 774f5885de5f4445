// The server's three services for tests, ready to hand to a Fortune object:
// the real file system with counts and refusals, chosen random numbers and
// a yield that calls back.
#pragma once

#include "server/server_environment.h"
#include "testing/callback_yield.h"
#include "testing/counting_file_system.h"
#include "testing/scripted_random.h"

namespace kismo::testing {

struct FakeEnvironment {
  CountingFileSystem files;
  ScriptedRandom random;
  CallbackYield events;

  ServerEnvironment environment() { return {files, random, events}; }
};

}  // namespace kismo::testing
