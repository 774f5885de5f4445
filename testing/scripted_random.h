// A random generator for tests: it returns the numbers it was given first,
// then a fixed-seed sequence. Seeding from the clock is counted and changes
// nothing, so runs repeat.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

#include "common/random_source.h"

namespace kismo::testing {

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

}  // namespace kismo::testing
