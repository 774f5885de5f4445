// The heap memory this process holds at the moment, for tests that check
// that long runs give back what they take.
#pragma once

#include <cstddef>

namespace kismo::testing {

// Bytes allocated and not yet freed: the sanitizer allocator's count in
// sanitized builds, the C library's otherwise.
std::size_t bytesInUse();

}  // namespace kismo::testing
