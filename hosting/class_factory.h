// The class factory of a component library's one creatable class. It counts
// as a live object itself, so the library stays loaded while a client holds
// it.
#pragma once

#include <atomic>

#include "hosting/component_abi.h"

namespace kismo::hosting {

// Makes a new object holding one reference (the caller's); may throw
// std::bad_alloc.
using ObjectCreator = abi::IUnknown* (*)();

class ClassFactory final : public abi::IClassFactory {
 public:
  explicit ClassFactory(ObjectCreator create);
  ~ClassFactory();
  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

  abi::HRESULT KISMO_CALL QueryInterface(const abi::GUID* iid, void** out) override;
  std::uint32_t KISMO_CALL AddRef() override;
  std::uint32_t KISMO_CALL Release() override;
  // A new object for every call; aggregation is not supported.
  abi::HRESULT KISMO_CALL CreateInstance(abi::IUnknown* outer, const abi::GUID* iid, void** out) override;
  abi::HRESULT KISMO_CALL LockServer(std::int32_t lock) override;

 private:
  std::atomic<std::uint32_t> references_{1};
  ObjectCreator create_;
};

}  // namespace kismo::hosting
