// How the program gets its one fortune server object.
#pragma once

#include <string>

#include "server/fortune_interface.h"

namespace kismo {

class FortuneFactory {
 public:
  virtual ~FortuneFactory() = default;

  // A new object of class Zelnor.Fortune, bound to its `_Fortune` slots with
  // one reference for the caller; null on failure, with `error` saying why.
  virtual _Fortune* createFortune(std::u16string& error) = 0;
};

// Creates the object through the component hosting, by its programmatic
// name as registered.
FortuneFactory& hostedFortuneFactory();

}  // namespace kismo
