// How a library tells the program that runs its registration why it failed.
// DllRegisterServer and DllUnregisterServer return only a code, so a
// registering program (regsvr) exports kismo_registration_failed; the
// library looks it up by name in the process and hands it its message.
// In a program that does not export it, the message is simply not passed.
#pragma once

#include <string>
#include <string_view>

extern "C" void kismo_registration_failed(const char16_t* description);

namespace kismo::hosting {

inline constexpr const char* kRegistrationFailedSymbol = "kismo_registration_failed";

// Called by a library: passes `description` to the registering program.
void reportRegistrationFailure(std::u16string_view description);

// Called by the registering program: the message passed since the last
// call, emptied.
std::u16string takeReportedRegistrationFailure();

}  // namespace kismo::hosting
