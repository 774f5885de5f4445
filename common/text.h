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

// True when all of `bytes` is valid UTF-8; encodeUtf8(decodeText(bytes)) is
// then `bytes` itself.
bool isValidUtf8(std::string_view bytes);

// How much of the start of `bytes` decodeText() decodes alone exactly as it
// would with more bytes after it: all of them but an unfinished UTF-8
// sequence at the end. A long text can so be decoded piece by piece.
std::size_t decodableLength(std::string_view bytes);

// Paths are bytes. A path decodes as UTF-8, except that each byte outside a
// valid sequence becomes the unpaired surrogate U+DC80 to U+DCFF (which valid
// UTF-8 never yields), and encodePath() turns that back into the same byte:
// a path read from the command line, a settings file or a directory
// reaches the file system unchanged. Shown to a person, such a byte appears
// as U+FFFD (encodeUtf8).
std::u16string decodePath(std::string_view bytes);
std::string encodePath(std::u16string_view path);

// A value decoded as a path, read as text instead: each escaped byte becomes
// its Windows-1252 character, as decodeText() would have made it.
std::u16string textOfPathBytes(std::u16string_view path);

// Widens plain ASCII text (literals, numbers) to UTF-16.
std::u16string asciiToU16(std::string_view ascii);

// Upper-cases the ASCII letters a-z and leaves every other character alone.
std::u16string upperAscii(std::u16string_view text);

// True when the two texts are equal with ASCII letters compared without case.
bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace kismo
