// Registers or unregisters a component library by calling its own
// DllRegisterServer or DllUnregisterServer, as the regsvr tool does.
#pragma once

#include <string>
#include <string_view>

#include "hosting/component_abi.h"

namespace kismo::hosting {

enum class RegistrationAction { Register, Unregister };

// Checks that the library file at `path` marks itself as self-registering
// (the OLESelfRegister entry of its version block) before loading it, then
// loads it by its absolute path and calls the export. On failure returns
// the failed HRESULT (E_FAIL when the library was refused or could not be
// loaded) with `error` saying why.
abi::HRESULT runSelfRegistration(std::u16string_view path, RegistrationAction action,
                                 std::u16string& error);

}  // namespace kismo::hosting
