// The yield to event processing that long loops make once per pass, so that
// the host program's window stays responsive.
#pragma once

namespace kismo {

class EventYield {
 public:
  virtual ~EventYield() = default;

  // Lets pending window events run once, then returns.
  virtual void yield() = 0;
};

// The name of the C function a host program exports to process its pending
// window events once: `extern "C" void kismo_process_pending_events()`.
inline constexpr const char* kProcessPendingEventsSymbol = "kismo_process_pending_events";

// Calls the host's exported function when the process has one (found through
// the dynamic linker), and does nothing otherwise.
EventYield& processEventYield();

}  // namespace kismo
