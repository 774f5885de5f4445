#include <chrono>
#include <random>

#include "common/random_source.h"

namespace kismo {
namespace {

class MersenneRandom final : public RandomSource {
 public:
  void seedFromClock() override {
    engine_.seed(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  }

  double next() override { return std::generate_canonical<double, 53>(engine_); }

 private:
  std::mt19937_64 engine_{std::random_device{}()};
};

}  // namespace

RandomSource& processRandom() {
  static MersenneRandom instance;
  return instance;
}

}  // namespace kismo
