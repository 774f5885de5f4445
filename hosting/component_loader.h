// The client side of the component hosting: finds a class in the registry
// file by its programmatic name, loads its library and creates an object.
//
// A library, once loaded, stays loaded for later creations until
// freeUnusedLibraries() finds that its DllCanUnloadNow answers S_OK.
//
// The registries read are those of registrySearchPath() for the running
// program's folder (hosting/registry.h).
#pragma once

#include <string>
#include <string_view>

#include "hosting/component_abi.h"

namespace kismo::hosting {

// Creates an object of the class registered under `progId` and asks it for
// `iid`. On failure returns the failed HRESULT (REGDB_E_CLASSNOTREG for an
// unknown name, for example), leaves `*out` null and sets `error` to a
// message that names the problem.
abi::HRESULT createInstanceByProgId(std::u16string_view progId, const abi::GUID& iid,
                                    void** out, std::u16string& error);

// Asks every library loaded here whether it can be unloaded and unloads
// those that answer S_OK. Returns how many were unloaded.
int freeUnusedLibraries();

}  // namespace kismo::hosting
