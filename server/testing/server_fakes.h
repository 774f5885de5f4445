// Stand-ins for the server's services where a fake shows a fault better
// than the real thing: chosen random numbers, a file system that counts and
// fails on request, a yield that calls back.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "common/event_yield.h"
#include "common/file_system.h"
#include "common/file_system_wrapper.h"
#include "common/random_source.h"
#include "server/server_environment.h"

namespace kismo::testing {

// Returns the scripted numbers first, then a fixed-seed sequence. Seeding
// from the clock is counted and changes nothing, so runs repeat.
class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::deque<double> values = {}, std::uint64_t seed = 20261216)
      : values_(std::move(values)), engine_(seed) {}

  void seedFromClock() override { ++seedings; }
  double next() override;

  // The number that makes a pick land on `number` of `total` fortunes.
  static double pointingAt(std::int64_t number, std::int64_t total) {
    return (static_cast<double>(number) - 0.5) / static_cast<double>(total);
  }
  void script(std::deque<double> values) { values_ = std::move(values); }

  int seedings = 0;

 private:
  std::deque<double> values_;
  std::mt19937_64 engine_;
};

// The real file system, with counts of what was opened and read per path,
// and opening failures injected per path.
class CountingFileSystem final : public FileSystemWrapper {
 public:
  CountingFileSystem() : FileSystemWrapper(systemFileSystem()) {}

  struct Use {
    int opens = 0;
    std::int64_t bytesRead = 0;
  };

  std::unique_ptr<InputFile> openRead(std::u16string_view path, std::u16string& error) override;
  std::unique_ptr<DirectoryListing> listFiles(std::u16string_view directory, std::u16string_view suffix,
                                              std::u16string& error) override;

  Use use(std::u16string_view path) const;
  int totalOpens() const;

  std::map<std::u16string, std::u16string, std::less<>> failOpening;  // path -> error text
  int listings = 0;

 private:
  std::map<std::u16string, Use, std::less<>> uses_;
};

// Runs `onYield` at every yield and counts them.
class CallbackYield final : public EventYield {
 public:
  void yield() override {
    ++yields;
    if (onYield) onYield();
  }

  std::function<void()> onYield;
  int yields = 0;
};

// The three fakes together, ready to hand to a Fortune object.
struct FakeEnvironment {
  CountingFileSystem files;
  ScriptedRandom random;
  CallbackYield events;

  ServerEnvironment environment() { return {files, random, events}; }
};

}  // namespace kismo::testing
