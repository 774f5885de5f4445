/*
 * Checks the index readers on small files written byte by byte into temporary directories and
 * opened through the real file system. The helpers build a header, a record pointing at a file,
 * and a single decoded number, and the tests go from one number to the whole header and then to
 * the offset table.
 */
#include "server/index_file.h"

#include <gtest/gtest.h>

#include "testing/fortune_database.h"

namespace kismo {
namespace {

using testing::netLong;
using testing::u16;

// Five words, the delimiter and three filler bytes make 24 bytes, so an offset table can be
// appended directly. The filler is not zero, so a reader that took it for table data would return
// a wrong offset.
std::string header(std::int32_t version, std::int32_t count = 3, std::int32_t longest = 40,
                   std::int32_t shortest = 5, std::int32_t flags = 0, char delimiter = '%') {
  return netLong(version) + netLong(count) + netLong(longest) + netLong(shortest) + netLong(flags) + delimiter +
         std::string("\xAB\xCD\xEF", 3);
}

FortuneFileRec recordAt(const std::string& path) {
  FortuneFileRec rec;
  rec.sDatFile = u16(path);
  return rec;
}

std::int32_t readNetLong(const std::string& bytes) {
  // Declared before the file, so the file is closed before its directory is removed.
  testing::TempDir dir;
  std::u16string error;
  auto file = systemFileSystem().openRead(u16(dir.write("n", bytes)), error);
  IndexFileReader reader(*file);
  return lReadNetLong(reader);
}

TEST(IndexFile, NumbersAreSignAndMagnitude) {
  const struct {
    // The byte strings are given with their length, because a zero byte would otherwise end them
    // early.
    std::string bytes;
    std::int32_t value;
  } cases[] = {
      {{"\x00\x00\x01\x2C", 4}, 300},
      {{"\x7F\xFF\xFF\xFF", 4}, 2147483647},
      {{"\x80\x00\x00\x00", 4}, 0},
      {{"\x80\x00\x00\x01", 4}, -1},
      {{"\xFF\xFF\xFF\xFF", 4}, -2147483647},
      {{"\x01\x00\x00\x00", 4}, 16777216},
      {{"\x00\x00\x01", 3}, 0},  // cut short by the end of the file
  };
  for (const auto& c : cases) EXPECT_EQ(readNetLong(c.bytes), c.value) << ::testing::PrintToString(c.bytes);
}

TEST(IndexFile, Version1HeaderFillsEveryField) {
  testing::TempDir dir;
  // A negative count and a zero delimiter are accepted as they stand; the reader judges only the
  // version and whether the delimiter byte is there.
  auto rec = recordAt(dir.write("a.dat", header(1, -2147483647, 120, 7, 5, '\0')));
  ASSERT_TRUE(bReadDatHeader(systemFileSystem(), rec));
  EXPECT_EQ(rec.lVersion, 1);
  EXPECT_EQ(rec.lNumStr, -2147483647);
  EXPECT_EQ(rec.lLongLen, 120);
  EXPECT_EQ(rec.lShortLen, 7);
  EXPECT_EQ(rec.lFlags, 5);
  EXPECT_EQ(rec.bDelim, 0);
}

TEST(IndexFile, OtherVersionsLeaveTheFieldsAlone) {
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t version;
  } cases[] = {
      {"version 0", header(0), 0},
      {"version 2", header(2), 2},
      {"written little-endian", std::string("\x01\x00\x00\x00", 4) + header(1).substr(4), 16777216},
      {"empty file", "", 0},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    auto rec = recordAt(dir.write("a.dat", c.bytes));
    // Values that no case stores in its header, so a field that was overwritten would show up in
    // the sum of 396.
    rec.lNumStr = rec.lLongLen = rec.lShortLen = rec.lFlags = 99;
    rec.bDelim = '#';
    EXPECT_FALSE(bReadDatHeader(systemFileSystem(), rec)) << c.what;
    EXPECT_EQ(rec.lVersion, c.version) << c.what;
    EXPECT_EQ(rec.lNumStr + rec.lLongLen + rec.lShortLen + rec.lFlags, 4 * 99) << c.what;
    EXPECT_EQ(rec.bDelim, '#') << c.what;
  }
}

TEST(IndexFile, HeaderWithoutItsDelimiterByteOrFileIsRejected) {
  testing::TempDir dir;
  // Twenty bytes hold all five words but stop just before the delimiter at byte 20.
  auto truncated = recordAt(dir.write("short.dat", header(1).substr(0, 20)));
  EXPECT_FALSE(bReadDatHeader(systemFileSystem(), truncated));
  auto missing = recordAt(dir.file("missing.dat"));
  EXPECT_FALSE(bReadDatHeader(systemFileSystem(), missing));
}

TEST(IndexFile, OffsetEntriesAreNumberedFromOne) {
  testing::TempDir dir;
  // The file is 24 + 16 = 40 bytes long, so entry 5 would start right at its end and reads as 0.
  // Numbers below 1 give the first entry.
  const auto rec = recordAt(dir.write("a.dat", header(1) + netLong(0) + netLong(17) + netLong(33) + netLong(-5)));
  const struct {
    std::int32_t n;
    std::int32_t offset;
  } cases[] = {{1, 0}, {2, 17}, {3, 33}, {4, -5}, {0, 0}, {-5, 0}, {5, 0}, {2147483647, 0}};
  for (const auto& c : cases) EXPECT_EQ(lGetFortuneOffset(systemFileSystem(), rec, c.n), c.offset) << c.n;

  // The first offset is 12 here, which tells falling back to fortune 1 from a failed read; in the
  // file above both would give 0.
  const auto startsAt = recordAt(dir.write("b.dat", header(1) + netLong(12) + netLong(99)));
  EXPECT_EQ(lGetFortuneOffset(systemFileSystem(), startsAt, -5), 12);
  EXPECT_EQ(lGetFortuneOffset(systemFileSystem(), recordAt(dir.file("missing.dat")), 1), 0);
}

}  // namespace
}  // namespace kismo
