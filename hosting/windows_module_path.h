// The file of the Windows module (DLL or EXE) that holds this code.
#pragma once

#include <optional>
#include <string>

namespace kismo::hosting {

// Its full path; nothing when the system cannot say.
std::optional<std::u16string> thisModulePath();

}  // namespace kismo::hosting
