// A yield to event processing for tests: it counts the yields and runs a
// callback at each, standing in for the host's event handlers.
#pragma once

#include <functional>

#include "common/event_yield.h"

namespace kismo::testing {

class CallbackYield final : public EventYield {
 public:
  void yield() override {
    ++yields;
    if (onYield) onYield();
  }

  std::function<void()> onYield;
  int yields = 0;
};

}  // namespace kismo::testing
