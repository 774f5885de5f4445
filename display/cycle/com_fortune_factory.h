// The Windows build's way to its server object: the platform's COM.
#pragma once

#include "display/cycle/fortune_factory.h"

namespace kismo {

// Creates Zelnor.Fortune with CoCreateInstance, by its programmatic name as
// regsvr32 registered it; the calling thread has entered COM.
FortuneFactory& comFortuneFactory();

}  // namespace kismo
