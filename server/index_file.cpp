/*
 * Decodes the header and the offset table of an index file. Header and offset reads each open the
 * file anew, and readWord assembles big-endian words from the bytes that IndexFileReader buffers.
 * A missing word becomes 0 in lReadNetLong and lGetFortuneOffset, so their callers cannot tell it
 * from a stored 0.
 */
#include "server/index_file.h"

#include <algorithm>

namespace kismo {
namespace {

constexpr std::int64_t kHeaderSize = 24;
constexpr std::int32_t kAcceptedVersion = 1;
constexpr std::uint32_t kSignBit = 0x80000000u;

// The next four bytes as one word, most significant first; nothing when
// they cannot be read.
std::optional<std::uint32_t> readWord(IndexFileReader& file) {
  std::uint32_t bytes = 0;
  for (int i = 0; i < 4; ++i) {
    const auto byte = file.nextByte();
    if (!byte) return std::nullopt;
    // Earlier bytes move up as each new one arrives: 00 00 01 2C gives 1 * 256 + 44 = 300.
    bytes = (bytes << 8) | *byte;
  }
  return bytes;
}

std::int32_t signAndMagnitude(std::uint32_t word) {
  // With the sign bit cleared the magnitude is at most 2147483647, so negating it cannot overflow.
  const auto magnitude = static_cast<std::int32_t>(word & ~kSignBit);
  return (word & kSignBit) != 0 ? -magnitude : magnitude;
}

// The word of offset entry n; nothing when it cannot be read.
std::optional<std::uint32_t> offsetEntry(FileSystem& files, const FortuneFileRec& rec, std::int32_t n) {
  std::u16string error;
  const auto file = files.openRead(rec.sDatFile, error);
  if (!file) return std::nullopt;
  // Computed in 64 bits, because n = 2147483647 gives 8589934608, too large for 32. Fortune 2
  // starts at 24 + 4 = 28.
  const std::int64_t entry = kHeaderSize + 4 * (static_cast<std::int64_t>(std::max(n, 1)) - 1);
  if (!file->seek(entry)) return std::nullopt;
  IndexFileReader reader(*file);
  return readWord(reader);
}

}  // namespace

std::optional<std::uint8_t> IndexFileReader::nextByte() {
  if (position_ == size_) {
    const auto count = file_.read(buffer_.data(), buffer_.size());
    if (count <= 0) return std::nullopt;
    // The buffer state changes only after a successful read, so a call after a failure tries the
    // file again.
    position_ = 0;
    size_ = static_cast<std::size_t>(count);
  }
  return static_cast<std::uint8_t>(buffer_[position_++]);
}

std::int32_t lReadNetLong(IndexFileReader& file) {
  const auto word = readWord(file);
  return word ? signAndMagnitude(*word) : 0;
}

bool bReadDatHeader(FileSystem& files, FortuneFileRec& rec) {
  std::u16string error;
  const auto file = files.openRead(rec.sDatFile, error);
  if (!file) return false;
  IndexFileReader reader(*file);
  rec.lVersion = lReadNetLong(reader);
  // Returns before the other fields are touched. An empty file reads as version 0 and ends here
  // too.
  if (rec.lVersion != kAcceptedVersion) return false;
  rec.lNumStr = lReadNetLong(reader);
  rec.lLongLen = lReadNetLong(reader);
  rec.lShortLen = lReadNetLong(reader);
  rec.lFlags = lReadNetLong(reader);
  // Header words cut off by the end of the file have read as 0 by now; the missing delimiter is
  // what rejects such a file.
  const auto delimiter = reader.nextByte();
  if (!delimiter) return false;
  rec.bDelim = *delimiter;
  return true;
}

std::int32_t lGetFortuneOffset(FileSystem& files, const FortuneFileRec& rec, std::int32_t n) {
  const auto word = offsetEntry(files, rec, n);
  return word ? signAndMagnitude(*word) : 0;
}

std::optional<std::int32_t> fortuneOffsetForDraw(FileSystem& files, const FortuneFileRec& rec,
                                                 std::int32_t n) {
  const auto word = offsetEntry(files, rec, n);
  if (!word) return 0;
  if ((*word & kSignBit) != 0) return std::nullopt;
  return signAndMagnitude(*word);
}

}  // namespace kismo
