/*
 * Lets the host handle its pending events through a function looked up by name at the first yield.
 */
#include "common/event_yield.h"
#include "common/host_function.h"

namespace kismo {
namespace {

class HostEventYield final : public EventYield {
 public:
  void yield() override {
    // A failed lookup is remembered too; each later yield then does nothing.
    if (!looked_up_) {
      pump_ = reinterpret_cast<void (*)()>(findHostFunction(kProcessPendingEventsSymbol));
      looked_up_ = true;
    }
    if (pump_ != nullptr) pump_();
  }

 private:
  bool looked_up_ = false;
  void (*pump_)() = nullptr;
};

}  // namespace

EventYield& processEventYield() {
  static HostEventYield instance;
  return instance;
}

}  // namespace kismo
