// The platform services the fortune server uses.
#pragma once

#include "common/event_yield.h"
#include "common/file_system.h"
#include "common/random_source.h"

namespace kismo {

struct ServerEnvironment {
  FileSystem& files;
  RandomSource& random;
  EventYield& events;
};

// The process's file system, random generator and event yield.
inline ServerEnvironment systemServerEnvironment() {
  return {systemFileSystem(), processRandom(), processEventYield()};
}

}  // namespace kismo
