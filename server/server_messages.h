// The texts the server leaves in LastError. Every one begins with "ZELNOR: ".
// A procedure that fails on an error writes
//   "ZELNOR: An error occured in <its label>! <the error's description>"
// where the description is the system's own wording of the error.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace kismo {

// The description of a number that does not fit its 16- or 32-bit type.
inline constexpr std::u16string_view kOverflow = u"Overflow";

std::u16string errorMessage(std::u16string_view label, std::u16string_view description);

// The system's description of a failure on a file or folder, behind the path
// it concerns ("/srv/fortunes: No such file or directory").
std::u16string pathError(std::u16string_view path, std::u16string_view description);

// The description of an unexpected error, such as running out of memory.
std::u16string describeError(const std::exception& error);

}  // namespace kismo
