// The one-second timer `tmrExit`, kept by the program itself: the event
// loop waits for input no longer than the next tick and fires the tick when
// it is due. Display servers only report input.
#pragma once

#include <algorithm>
#include <chrono>

namespace kismo {

class TickTimer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kInterval = std::chrono::seconds(1);

  // Starts the timer: the first tick comes a second from `now`.
  void start(Clock::time_point now) {
    enabled_ = true;
    next_ = now + kInterval;
  }
  void stop() { enabled_ = false; }

  // Milliseconds from `now` to the next tick, rounded up; 0 when it is
  // due, -1 when the timer is off.
  int millisecondsLeft(Clock::time_point now) const {
    if (!enabled_) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_ - now).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1000));
  }

  // True when a tick is due at `now`; the next one is then a second later,
  // or a second from `now` after a stall longer than that.
  bool takeTick(Clock::time_point now) {
    if (!enabled_ || next_ > now) return false;
    next_ += kInterval;
    if (next_ <= now) next_ = now + kInterval;
    return true;
  }

 private:
  bool enabled_ = false;
  Clock::time_point next_;
};

}  // namespace kismo
