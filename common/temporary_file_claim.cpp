#include "common/temporary_file_claim.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace kismo {
namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGINT, SIGHUP};

// The claimed paths live in fixed storage, so that the signal handler reads
// them without allocating.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX] = {};
};
std::array<Slot, 8> slots;

std::mutex installing;
int claims = 0;
std::array<struct sigaction, kEndingSignals.size()> previous{};
std::array<bool, kEndingSignals.size()> installed{};

void removeClaimedFiles(int signal) {
  for (auto& slot : slots) {
    if (slot.used.load()) ::unlink(slot.path);
  }
  // Back to the default action, which ends the process with this signal.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

// Takes over the ending signals that still have their default action; a
// program's own handler or an ignored signal is left alone.
void install() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current {};
    installed[i] = false;
    if (::sigaction(kEndingSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = removeClaimedFiles;
    ::sigemptyset(&handler.sa_mask);
    for (const int other : kEndingSignals) ::sigaddset(&handler.sa_mask, other);
    installed[i] = ::sigaction(kEndingSignals[i], &handler, &previous[i]) == 0;
  }
}

void uninstall() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (installed[i]) ::sigaction(kEndingSignals[i], &previous[i], nullptr);
    installed[i] = false;
  }
}

}  // namespace

TemporaryFileClaim::TemporaryFileClaim(const std::string& path) : slot_(-1) {
  const std::lock_guard lock(installing);
  if (path.size() >= PATH_MAX) return;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].used.load()) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].used.store(true);
    slot_ = static_cast<int>(i);
    if (claims++ == 0) install();
    return;
  }
}

TemporaryFileClaim::~TemporaryFileClaim() {
  if (slot_ < 0) return;
  const std::lock_guard lock(installing);
  slots[static_cast<std::size_t>(slot_)].used.store(false);
  if (--claims == 0) uninstall();
}

}  // namespace kismo
