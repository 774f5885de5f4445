// Sets an environment variable for the life of a test object and restores
// the earlier value (or its absence) afterwards.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace kismo::testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) previous_ = old;
    set(value.c_str());
  }
  ~ScopedEnvironment() { set(previous_ ? previous_->c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Sets the variable to `value`, or removes it for null.
  void set(const char* value) {
#ifdef _WIN32
    ::_putenv_s(name_.c_str(), value == nullptr ? "" : value);
#else
    if (value == nullptr) {
      ::unsetenv(name_.c_str());
    } else {
      ::setenv(name_.c_str(), value, 1);
    }
#endif
  }

  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace kismo::testing
