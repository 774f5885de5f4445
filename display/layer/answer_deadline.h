// Opening a display with a deadline. Connecting blocks until the server
// answers, and a server that accepts the connection and never answers
// would hold the program forever; so the opening runs on a thread of its
// own and the program waits for it at most the deadline. A late opening is
// abandoned: its thread may stay blocked until the process ends, and what
// it opens is never used or freed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kismo {

// What `open` returned, or nothing when it took longer than `deadline`.
template <typename Opened, typename Open>
std::optional<std::unique_ptr<Opened>> openWithinDeadline(Open open, std::chrono::milliseconds deadline) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    std::unique_ptr<Opened> result;
  };
  auto shared = std::make_shared<Shared>();
  std::thread([shared, open = std::move(open)]() mutable {
    std::unique_ptr<Opened> result = open();
    const std::lock_guard lock(shared->mutex);
    if (shared->abandoned) {
      (void)result.release();  // its server may never answer again: leave it alone
      return;
    }
    shared->result = std::move(result);
    shared->finished = true;
    shared->done.notify_one();
  }).detach();
  std::unique_lock lock(shared->mutex);
  if (!shared->done.wait_for(lock, deadline, [&] { return shared->finished; })) {
    shared->abandoned = true;
    return std::nullopt;
  }
  return std::move(shared->result);
}

}  // namespace kismo
