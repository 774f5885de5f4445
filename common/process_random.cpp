/*
 * Gives the process one source of random numbers: the host's generator if its functions can be
 * found, otherwise a Mersenne Twister of this module's own. The choice is made at the first call
 * of processRandom and then kept.
 */
#include <chrono>
#include <random>

#include "common/host_function.h"
#include "common/random_source.h"

namespace kismo {
namespace {

class MersenneRandom final : public RandomSource {
 public:
  void seedFromClock() override {
    engine_.seed(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  }

  // 53 bits fill the whole precision of a double, and one draw of the 64-bit engine supplies them.
  double next() override { return std::generate_canonical<double, 53>(engine_); }

 private:
  std::mt19937_64 engine_{std::random_device{}()};
};

// The host's exported generator, reached through its two C functions.
class HostRandom final : public RandomSource {
 public:
  HostRandom(void (*seedFromClock)(), double (*next)()) : seedFromClock_(seedFromClock), next_(next) {}

  void seedFromClock() override { seedFromClock_(); }
  double next() override { return next_(); }

 private:
  void (*seedFromClock_)();
  double (*next_)();
};

RandomSource& findProcessRandom() {
  const auto seed = reinterpret_cast<void (*)()>(findHostFunction(kRandomSeedFromClockSymbol));
  const auto next = reinterpret_cast<double (*)()>(findHostFunction(kRandomNextSymbol));
  // Both or neither: with only one of them, seeding and drawing would act on different generators.
  if (seed == nullptr || next == nullptr) return moduleRandom();
  static HostRandom host(seed, next);
  return host;
}

}  // namespace

RandomSource& moduleRandom() {
  static MersenneRandom instance;
  return instance;
}

RandomSource& processRandom() {
  static RandomSource& instance = findProcessRandom();
  return instance;
}

}  // namespace kismo
