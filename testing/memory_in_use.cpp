#include "testing/memory_in_use.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define KISMO_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KISMO_ASAN_ALLOCATOR 1
#endif

#ifndef KISMO_ASAN_ALLOCATOR
#include <malloc.h>
#endif

namespace kismo::testing {

std::size_t bytesInUse() {
#ifdef KISMO_ASAN_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace kismo::testing
