// Finds a C function that the running program exports, so that a library it
// loads can call back into it: the event pump and the random generator that
// the program shares with the server.
#pragma once

// Marks such a function in the program.
#ifdef _WIN32
#define KISMO_HOST_EXPORT __declspec(dllexport)
#else
#define KISMO_HOST_EXPORT __attribute__((visibility("default")))
#endif

namespace kismo {

// The program's exported function `name`, or null when it exports none.
void* findHostFunction(const char* name);

}  // namespace kismo
