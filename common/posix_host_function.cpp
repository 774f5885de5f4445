#include <dlfcn.h>

#include "common/host_function.h"

namespace kismo {

// The dynamic linker searches the program and every library loaded so far;
// the program exports the functions through its dynamic list.
void* findHostFunction(const char* name) { return ::dlsym(RTLD_DEFAULT, name); }

}  // namespace kismo
