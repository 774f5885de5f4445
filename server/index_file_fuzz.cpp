// Fuzzes the index-file readers with any bytes as the index file. Every
// field read must be the number its four bytes stand for (sign and
// magnitude, most significant first), bytes missing at the end of the file
// must read as failure, and a rejected version must leave the other fields.
#include <cstdint>
#include <optional>
#include <string>

#include "server/index_file.h"
#include "testing/fuzz_check.h"
#include "testing/memory_file_system.h"

namespace {

using kismo::FortuneFileRec;

constexpr std::u16string_view kIndexPath = u"/fortunes/db.dat";

// The number at `offset`, decoded the long way, or nothing past the end.
std::optional<std::int64_t> numberAt(const std::string& bytes, std::size_t offset) {
  if (offset + 4 > bytes.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (std::size_t i = 0; i < 4; ++i) magnitude = magnitude * 256 + static_cast<unsigned char>(bytes[offset + i]);
  const bool negative = magnitude >= 0x80000000LL;
  if (negative) magnitude -= 0x80000000LL;
  return negative ? -magnitude : magnitude;
}

std::int64_t numberOrZero(const std::string& bytes, std::size_t offset) {
  return numberAt(bytes, offset).value_or(0);
}

FortuneFileRec sentinelRecord() {
  FortuneFileRec rec;
  rec.sDatFile = kIndexPath;
  rec.lNumStr = 11, rec.lLongLen = 22, rec.lShortLen = 33, rec.lFlags = 44, rec.bDelim = 55;
  return rec;
}

void checkHeader(kismo::testing::MemoryFileSystem& files, const std::string& bytes) {
  FortuneFileRec rec = sentinelRecord();
  const bool accepted = kismo::bReadDatHeader(files, rec);
  FUZZ_CHECK(rec.lVersion == numberOrZero(bytes, 0));
  FUZZ_CHECK(accepted == (rec.lVersion == 1 && bytes.size() >= 21));
  if (rec.lVersion != 1) {
    const FortuneFileRec untouched = sentinelRecord();
    FUZZ_CHECK(rec.lNumStr == untouched.lNumStr && rec.lLongLen == untouched.lLongLen &&
               rec.lShortLen == untouched.lShortLen && rec.lFlags == untouched.lFlags &&
               rec.bDelim == untouched.bDelim);
    return;
  }
  FUZZ_CHECK(rec.lNumStr == numberOrZero(bytes, 4));
  FUZZ_CHECK(rec.lLongLen == numberOrZero(bytes, 8));
  FUZZ_CHECK(rec.lShortLen == numberOrZero(bytes, 12));
  FUZZ_CHECK(rec.lFlags == numberOrZero(bytes, 16));
  if (accepted) FUZZ_CHECK(rec.bDelim == static_cast<unsigned char>(bytes[20]));
}

void checkOffset(kismo::testing::MemoryFileSystem& files, const std::string& bytes, std::int32_t n) {
  const FortuneFileRec rec = sentinelRecord();
  const std::int64_t entry = 24 + 4 * (static_cast<std::int64_t>(std::max(n, 1)) - 1);
  const std::int64_t expected =
      entry + 4 <= static_cast<std::int64_t>(bytes.size()) ? numberOrZero(bytes, static_cast<std::size_t>(entry)) : 0;
  FUZZ_CHECK(kismo::lGetFortuneOffset(files, rec, n) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kismo::testing::MemoryFileSystem files;
  // Reads of one byte at a time must give the same fields as whole reads.
  for (const std::size_t largestRead : {std::size_t{0}, std::size_t{1}}) {
    files.add(kIndexPath, bytes).largestRead = largestRead;
    checkHeader(files, bytes);
    const std::int32_t entries = static_cast<std::int32_t>(size / 4);
    for (const std::int32_t n : {-5, 0, 1, 2, entries - 6, entries - 5, entries - 4, INT32_MAX}) {
      checkOffset(files, bytes, n);
    }
  }
  FUZZ_CHECK(files.openFiles() == 0);
  return 0;
}
