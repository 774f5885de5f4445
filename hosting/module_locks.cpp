/*
 * Keeps two atomic counts, live objects and server locks, and permits unloading only when both are
 * zero.
 */
#include "hosting/module_locks.h"

#include <atomic>

namespace kismo::hosting {
namespace {

std::atomic<std::int64_t> liveObjects{0};
std::atomic<std::int64_t> serverLocks{0};

}  // namespace

void addObject() { ++liveObjects; }
void removeObject() { --liveObjects; }
void addServerLock() { ++serverLocks; }

void removeServerLock() {
  std::int64_t held = serverLocks.load();
  // A failed exchange reloads held, so zero is tested again before each new attempt.
  while (held > 0 && !serverLocks.compare_exchange_weak(held, held - 1)) {
  }
}

bool canUnload() { return liveObjects.load() == 0 && serverLocks.load() == 0; }

}  // namespace kismo::hosting
