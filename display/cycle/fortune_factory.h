// How the program gets its one fortune server object.
#pragma once

#include <string>

#include "common/result.h"
#include "server/fortune_interface.h"

namespace kismo {

class FortuneFactory {
 public:
  virtual ~FortuneFactory() = default;

  // A new object of class Zelnor.Fortune, bound to its `_Fortune` slots with
  // one reference for the caller, or why there is none.
  virtual Result<_Fortune*> createFortune() = 0;
};

// Creates the object through the component hosting, by its programmatic
// name as registered.
FortuneFactory& hostedFortuneFactory();

}  // namespace kismo
