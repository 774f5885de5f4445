/*
 * Implements a reference-counted factory that makes objects through the creator function it was
 * given. The factory reports its own birth and death to the module's object count, while
 * LockServer works on a server lock count that outlives the factory.
 */
#include "hosting/class_factory.h"

#include <new>

#include "hosting/module_locks.h"

namespace kismo::hosting {

ClassFactory::ClassFactory(ObjectCreator create) : create_(create) { addObject(); }

ClassFactory::~ClassFactory() { removeObject(); }

abi::HRESULT KISMO_CALL ClassFactory::QueryInterface(const abi::GUID* iid, void** out) {
  if (out == nullptr) return abi::E_POINTER;
  *out = nullptr;
  if (iid == nullptr) return abi::E_POINTER;
  if (*iid != abi::IID_IUnknown && *iid != abi::IID_IClassFactory) return abi::E_NOINTERFACE;
  *out = static_cast<abi::IClassFactory*>(this);
  AddRef();
  return abi::S_OK;
}

std::uint32_t KISMO_CALL ClassFactory::AddRef() { return ++references_; }

           std::uint32_t KISMO_CALL ClassFactory::Release() {
  // The count is kept in a local because no member may be read after the delete.
  const std::uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

abi::HRESULT KISMO_CALL ClassFactory::CreateInstance(abi::IUnknown* outer, const abi::GUID* iid, void** out) {
  if (out == nullptr) return abi::E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return abi::CLASS_E_NOAGGREGATION;
  if (iid == nullptr) return abi::E_POINTER;
  abi::IUnknown* object = nullptr;
  try {
    object = create_();
  } catch (...) {
    // No exception may cross the interface, so whatever the creator throws becomes this code.
    return abi::E_OUTOFMEMORY;
  }
  const abi::HRESULT result = object->QueryInterface(iid, out);
  // Drops the creator's reference; if the query failed, nobody else holds the object and it goes.
  object->Release();
  return result;
}

abi::HRESULT KISMO_CALL ClassFactory::LockServer(std::int32_t lock) {
  if (lock != 0) {
    addServerLock();
  } else {
    removeServerLock();
  }
  return abi::S_OK;
}

}  // namespace kismo::hosting
