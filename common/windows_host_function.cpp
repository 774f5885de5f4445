#include <windows.h>

#include "common/host_function.h"

namespace kismo {

// The program's own module: a library finds what the executable exports.
void* findHostFunction(const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(nullptr), name));
}

}  // namespace kismo
