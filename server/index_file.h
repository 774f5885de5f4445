// The readers of a database's index file: a 24-byte big-endian header (the
// layout version, the fortune count, the longest and shortest lengths, the
// flags and the delimiter byte), then one 4-byte text offset per fortune.
//
// Numbers are stored as sign and magnitude: the top bit of the first byte is
// the sign, the other 31 bits the magnitude, so FF FF FF FF is -2147483647.
// Bytes missing at the end of the file count as a read failure. None of the
// readers writes an error message; their callers report.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/file_system.h"
#include "server/fortune_file_rec.h"

namespace kismo {

// Serves an open index file byte by byte from a buffer the size of the
// header, so that a whole header costs one read from the system.
class IndexFileReader {
 public:
  explicit IndexFileReader(InputFile& file) : file_(file) {}

  // The next byte; nothing at the end of the file or on a read error.
  std::optional<std::uint8_t> nextByte();

 private:
  InputFile& file_;
  std::array<char, 24> buffer_{};
  std::size_t position_ = 0;
  std::size_t size_ = 0;
};

// Reads the next four bytes as one number; 0 when they cannot be read.
std::int32_t lReadNetLong(IndexFileReader& file);

// Reads the header of rec.sDatFile into rec. True when it was read and
// carries version 1. With another version, only lVersion changes.
bool bReadDatHeader(FileSystem& files, FortuneFileRec& rec);

// The text offset of fortune n (1-based; below 1 counts as 1) from
// rec.sDatFile, or 0 when the entry cannot be read.
std::int32_t lGetFortuneOffset(FileSystem& files, const FortuneFileRec& rec, std::int32_t n);

// The offset as the draw takes it: that of lGetFortuneOffset, or nothing
// when the entry's top bit is set. No text offset is negative as a signed
// 32-bit number, and sign and magnitude would read 80 00 00 00 as 0, the
// offset of another fortune.
std::optional<std::int32_t> fortuneOffsetForDraw(FileSystem& files, const FortuneFileRec& rec,
                                                 std::int32_t n);

}  // namespace kismo
