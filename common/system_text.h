// Text files as the system writes them: the last-fortune file and the
// prepend text copied into it. On Linux the system's code page is UTF-8; on
// Windows it is the ANSI code page, single bytes.
#pragma once

#include <string>
#include <string_view>

namespace kismo {

// `text` in the system's code page; a character it cannot hold becomes the
// code page's stand-in ("?" on Windows, U+FFFD for an unpaired surrogate in
// UTF-8).
std::string encodeSystemText(std::u16string_view text);

// Bytes read from a text file, as they are written back in the system's
// code page: on Windows the same bytes; on Linux the same bytes when they
// are valid UTF-8, else their characters (Windows-1252 for a stray byte) as
// UTF-8.
std::string systemTextOfBytes(std::string_view bytes);

}  // namespace kismo
