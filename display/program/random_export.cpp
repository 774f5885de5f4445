// The program exports its random generator (see common/random_source.h), so
// that the server and the window layer it loads draw from this one.
#include "common/host_function.h"
#include "common/random_source.h"

extern "C" KISMO_HOST_EXPORT void kismo_random_seed_from_clock() {
  kismo::moduleRandom().seedFromClock();
}

extern "C" KISMO_HOST_EXPORT double kismo_random_next() {
  return kismo::moduleRandom().next();
}
