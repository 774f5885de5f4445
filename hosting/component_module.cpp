/*
 * Answers a component library's requests for its class object and for leave to unload. Each
 * accepted request makes a fresh ClassFactory, which counts as a live object until released.
 */
#include "hosting/component_module.h"

#include <new>

#include "hosting/module_locks.h"

namespace kismo::hosting {

abi::HRESULT getClassObject(const ComponentDescription& component, ObjectCreator create,
                            const abi::GUID* clsid, const abi::GUID* iid, void** out) {
  if (out == nullptr) return abi::E_POINTER;
  *out = nullptr;
  if (clsid == nullptr || iid == nullptr) return abi::E_POINTER;
  if (!(*clsid == component.classId)) return abi::CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) ClassFactory(create);
  if (factory == nullptr) return abi::E_OUTOFMEMORY;
  const abi::HRESULT result = factory->QueryInterface(iid, out);
  // Drops the reference from construction; if the query refused `iid`, this deletes the factory.
  factory->Release();
  return result;
}

abi::HRESULT canUnloadNow() { return canUnload() ? abi::S_OK : abi::S_FALSE; }

}  // namespace kismo::hosting
