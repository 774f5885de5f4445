// Reading one fortune's text from an open text file and bringing it into its
// normal form: without the line feed that ends its last line, every TAB
// replaced by eight spaces, every line feed made CR LF. A CR that the file
// already holds stays, so a CR LF line end becomes CR CR LF.
//
// A fortune ends at the first line feed followed by the delimiter byte,
// searched on the raw bytes 128 at a time; at the end of the file, the text
// read so far is the fortune. The bytes are decoded as UTF-8 (Windows-1252
// for stray bytes), and positions and lengths count UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>

#include "common/file_system.h"

namespace kismo {

// Reads the fortune at the file's current position and appends its normal
// form to `text`; iLastLen becomes its length. False when the file cannot be
// read, or when the fortune's position or length would not fit in 32767
// characters ("Overflow"); sLastError then says so. Reading stops as soon as
// the overflow is certain, so a huge file without delimiters costs little.
bool bReadFortune(InputFile& file, std::u16string& text, std::uint8_t delim,
                  std::int16_t& iLastLen, std::u16string& sLastError);

}  // namespace kismo
