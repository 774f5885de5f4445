// The uniform random generator in [0, 1) that the fortune draw and the
// window's random placement use.
#pragma once

namespace kismo {

class RandomSource {
 public:
  virtual ~RandomSource() = default;

  // Starts a new sequence seeded from the current time.
  virtual void seedFromClock() = 0;

  // The next number, uniform in [0, 1).
  virtual double next() = 0;
};

// The process's generator: a 64-bit Mersenne Twister. Each module that
// compiles this file in (the server library, the display program) has one.
RandomSource& processRandom();

}  // namespace kismo
