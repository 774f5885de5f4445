// Helpers for tests that load real component libraries: the path of a built
// file, a private registry, and an owning interface pointer.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>

#include "hosting/component_abi.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace kismo::hosting::testing {

// A file in the build folder (KISMO_BUILD_DIR, set by CTest).
inline std::string builtFile(const std::string& name) {
  const char* build = std::getenv("KISMO_BUILD_DIR");
  return std::string(build == nullptr ? "." : build) + "/" + name;
}

// Points KISMO_REGISTRY at a registry file in a fresh temporary folder for the
// life of the object, so tests never touch the user's registry.
class PrivateRegistry {
 public:
  PrivateRegistry() : variable_("KISMO_REGISTRY", folder_.file("registry.ini")) {}
  std::string path() const { return folder_.file("registry.ini"); }
  const kismo::testing::TempDir& folder() const { return folder_; }

 private:
  kismo::testing::TempDir folder_;
  kismo::testing::ScopedEnvironment variable_;
};

// Holds one reference to an interface and releases it when it goes.
template <typename Interface>
class Ref {
 public:
  Ref() = default;
  ~Ref() { reset(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For out-parameters of type void**.
  void** out() {
    reset();
    return reinterpret_cast<void**>(&pointer_);
  }
  void reset() {
    if (pointer_ != nullptr) std::exchange(pointer_, nullptr)->Release();
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace kismo::hosting::testing
