// One fortune database as the server knows it: where its two files are and
// what its index header says.
#pragma once

#include <cstdint>
#include <string>

namespace kismo {

struct FortuneFileRec {
  std::u16string sDatFile;   // the index file
  std::u16string sTextFile;  // the text file: sDatFile without ".dat"
  std::int32_t lVersion = 0;
  std::int32_t lNumStr = 0;    // number of fortunes
  std::int32_t lLongLen = 0;   // longest fortune, in bytes, as the index records it
  std::int32_t lShortLen = 0;  // shortest fortune, likewise
  std::int32_t lFlags = 0;     // the bit of value 4 marks a rotated text
  std::uint8_t bDelim = 0;     // the delimiter byte
};

}  // namespace kismo
