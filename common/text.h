// Text conversions shared by the server and the display program.
//
// Strings inside Kismo and Zelnor are UTF-16; one character is one UTF-16
// code unit. Files hold UTF-8. A byte that is not part of a valid UTF-8
// sequence is taken as its Windows-1252 character, so legacy Latin-1 files
// still read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kismo {

// Decodes file bytes as UTF-8, falling back to Windows-1252 byte by byte.
std::u16string decodeText(std::string_view bytes);

// Encodes UTF-16 as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string encodeUtf8(std::u16string_view text);

// Widens plain ASCII text (literals, numbers) to UTF-16.
std::u16string asciiToU16(std::string_view ascii);

// Upper-cases the ASCII letters a-z and leaves every other character alone.
std::u16string upperAscii(std::u16string_view text);

// True when the two texts are equal with ASCII letters compared without case.
bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace kismo
