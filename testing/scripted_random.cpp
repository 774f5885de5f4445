/*
 * Takes scripted values front first, leaving the engine unadvanced until they run out.
 */
#include "testing/scripted_random.h"

namespace kismo::testing {

double ScriptedRandom::next() {
  if (values_.empty()) return std::generate_canonical<double, 53>(engine_);
  const double value = values_.front();
  values_.pop_front();
  return value;
}

}  // namespace kismo::testing
