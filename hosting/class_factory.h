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

  abi::HRESULT QueryInterface(const abi::GUID* iid, void** out) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  // A new object for every call; aggregation is not supported.
  abi::HRESULT CreateInstance(abi::IUnknown* outer, const abi::GUID* iid, void** out) override;
  abi::HRESULT LockServer(std::int32_t lock) override;

 private:
  std::atomic<std::uint32_t> references_{1};
  ObjectCreator create_;
};

}  // namespace kismo::hosting
