// A component library whose DllGetClassObject answers S_OK but hands out no
// class factory.
#include "hosting/component_abi.h"

#define COMPONENT_EXPORT extern "C" __attribute__((visibility("default")))

using kismo::abi::GUID;
using kismo::abi::HRESULT;

COMPONENT_EXPORT HRESULT DllGetClassObject(const GUID*, const GUID*, void** out) {
  *out = nullptr;
  return kismo::abi::S_OK;
}
COMPONENT_EXPORT HRESULT DllCanUnloadNow() { return kismo::abi::S_OK; }
COMPONENT_EXPORT HRESULT DllRegisterServer() { return kismo::abi::S_OK; }
COMPONENT_EXPORT HRESULT DllUnregisterServer() { return kismo::abi::S_OK; }
