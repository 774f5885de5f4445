// The counts that decide whether a component library may be unloaded: live
// objects (class factories included, since a client may hold one) and server
// locks taken through IClassFactory::LockServer. Each component library
// compiles in its own copy.
#pragma once

#include <cstdint>

namespace kismo::hosting {

void addObject();
void removeObject();
void addServerLock();
// Ignored when no lock is held, so a client's extra unlock cannot make the
// library unloadable while objects live.
void removeServerLock();

// True when no object and no lock exists.
bool canUnload();

}  // namespace kismo::hosting
