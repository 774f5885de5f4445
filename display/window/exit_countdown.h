// The automatic exit's countdown, `lTimeToEnd`, run by the one-second
// timer `tmrExit`.
#pragma once

#include <cstdint>

namespace kismo {

class ExitCountdown {
 public:
  // Ticks left before the window closes itself.
  void setTicksLeft(std::int32_t ticks) { ticksLeft_ = ticks; }
  std::int32_t ticksLeft() const { return ticksLeft_; }

  // One tick of the timer: true when the window must close now. A tick that
  // finds ticks left counts one off, so a countdown of N closes the window
  // on tick N + 1. A countdown at or below zero is due.
  bool tick() {
    if (ticksLeft_ <= 0) return true;
    --ticksLeft_;
    return false;
  }

 private:
  std::int32_t ticksLeft_ = 0;
};

}  // namespace kismo
