/*
 * Asks the allocator actually in use for its total, because AddressSanitizer replaces malloc and
 * the C library's counters would miss its blocks.
 */
#include "testing/memory_in_use.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KISMO_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KISMO_ASAN_ALLOCATOR 1
#endif

#ifdef KISMO_ASAN_ALLOCATOR
// From the AddressSanitizer runtime; not every compiler ships its header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace kismo::testing {

std::size_t bytesInUse() {
#ifdef KISMO_ASAN_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  // Large blocks are mapped outside the arenas and counted separately, so both figures are needed.
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace kismo::testing
