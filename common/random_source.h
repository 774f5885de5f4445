// The uniform random generator in [0, 1) that the fortune draw and the
// window's random placement use. A process has one: the display program
// exports its generator, and every library it loads (the server, a window
// layer) draws from that one, so a re-seeding by the server is the seeding of
// the window's placement too.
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

// The names of the two C functions a host program exports to share its
// generator: `extern "C" void kismo_random_seed_from_clock()` and
// `extern "C" double kismo_random_next()`.
inline constexpr const char* kRandomSeedFromClockSymbol = "kismo_random_seed_from_clock";
inline constexpr const char* kRandomNextSymbol = "kismo_random_next";

// This module's own generator, a 64-bit Mersenne Twister. The host program
// exports it; a library uses it only where no host exports one.
RandomSource& moduleRandom();

// The process's generator: the host's exported one when the process has it
// (found through the dynamic linker), this module's own otherwise.
RandomSource& processRandom();

}  // namespace kismo
