// What a component library's four exports hand over to. Each export of a
// library is one line that passes its ComponentDescription and creator on:
//
//   extern "C" KISMO_COMPONENT_EXPORT abi::HRESULT DllCanUnloadNow() {
//     return hosting::canUnloadNow();
//   }
#pragma once

#include "hosting/class_factory.h"
#include "hosting/component_abi.h"
#include "hosting/component_description.h"
#include "hosting/registry.h"

// Marks the four exports; everything else in a component library is hidden.
// A Windows library names its exports in its module-definition file.
#ifdef _WIN32
#define KISMO_COMPONENT_EXPORT KISMO_CALL
#else
#define KISMO_COMPONENT_EXPORT __attribute__((visibility("default")))
#endif

namespace kismo::hosting {

// DllGetClassObject: a class factory for `component`'s class.
// CLASS_E_CLASSNOTAVAILABLE for any other class, E_POINTER for null pointers.
abi::HRESULT getClassObject(const ComponentDescription& component, ObjectCreator create,
                            const abi::GUID* clsid, const abi::GUID* iid, void** out);

// DllCanUnloadNow: S_OK when no object and no server lock exists, else S_FALSE.
abi::HRESULT canUnloadNow();

// DllRegisterServer and DllUnregisterServer: enter or remove the class, its
// programmatic name and its type library in the registry (registryPath()),
// with the absolute path of the library that holds this code. E_FAIL when
// the registry cannot be written.
abi::HRESULT registerServer(const ComponentDescription& component);
abi::HRESULT unregisterServer(const ComponentDescription& component);

// The registry entries of `component` living in `libraryPath`.
ClassRegistration registrationOf(const ComponentDescription& component,
                                 std::u16string_view libraryPath);

}  // namespace kismo::hosting
