// Finds a C function that the running program exports, so that a library it
// loads can call back into it: the event pump and the random generator that
// the program shares with the server.
#pragma once

namespace kismo {

// The program's exported function `name`, or null when it exports none.
void* findHostFunction(const char* name);

}  // namespace kismo
