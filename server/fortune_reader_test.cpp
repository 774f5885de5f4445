/*
 * Runs bReadFortune on files in temporary folders and checks the text, the length, the error and
 * how many bytes were taken from the file. Every test goes through readFortuneFrom, some by way of
 * readFortune, which first writes the given bytes to a file. The cases sit on the reader's edges:
 * a marker split between two chunks, lengths around 32767, offsets at the end of the file.
 */
#include "server/fortune_reader.h"

#include <gtest/gtest.h>

#include "testing/fake_server_environment.h"
#include "testing/fortune_database.h"

namespace kismo {
namespace {

using testing::u16;

struct ReadResult {
  bool ok = false;
  std::u16string text;
  // bReadFortune stores a length only on success, so -1 remains after a failed read.
  std::int16_t length = -1;
  std::u16string error;
  std::int64_t bytesRead = 0;
};

ReadResult readFortuneFrom(const std::string& path, std::uint8_t delim = '%', std::int64_t offset = 0) {
  testing::CountingFileSystem files;
  std::u16string error;
  ReadResult result;
  {
    // bReadFortune starts wherever the file is positioned, so the seek plays the part of an index
    // offset. The block ends the file object's life before the byte count is looked up.
    auto file = files.openRead(u16(path), error);
    EXPECT_TRUE(file && file->seek(offset));
    result.ok = bReadFortune(*file, result.text, delim, result.length, result.error);
  }
  result.bytesRead = files.use(u16(path)).bytesRead;
  return result;
}

ReadResult readFortune(std::string_view bytes, std::uint8_t delim = '%') {
  testing::TempDir dir;
  return readFortuneFrom(dir.write("fortunes", bytes), delim);
}

TEST(FortuneReader, CutsAtTheDelimiterLineAndNormalises) {
  // A delimiter in the very first byte ends nothing, as no line feed precedes it, while "\n%" ends
  // the fortune even with more text on that line. The explicit length 7 keeps the zero byte in its
  // string, and the literal before "e" is split because \x9Fe would be read as one escape.
  const struct {
    const char* what;
    std::string bytes;
    std::uint8_t delim;
    std::u16string text;
  } cases[] = {
      {"tabs and line ends", "Hello\tworld\nBye\n%\nNext\n%\n", '%', u"Hello        world\r\nBye"},
      {"CR LF in the file", "Hello\tworld\r\nBye\r\n%\r\nNext", '%', u"Hello        world\r\r\nBye\r"},
      {"leading empty line", "\nAfter a blank\n%\n", '%', u"\r\nAfter a blank"},
      {"delimiter only at a line start ends it", "%first%\nsecond\n%x trailing\nthird\n%\n", '%',
       u"%first%\r\nsecond"},
      {"empty fortune", "\n%\nNext\n%\n", '%', u""},
      {"other delimiter", "one\n%\ntwo\n@\n", '@', u"one\r\n%\r\ntwo"},
      {"delimiter byte 0", std::string("zero\n\0\n", 7), 0, u"zero"},
      {"end of file without a delimiter line", "last one\nreally\n", '%', u"last one\r\nreally"},
      {"end of file mid-line", "no line end", '%', u"no line end"},
      {"UTF-8 and Windows-1252", "Gr\xC3\xBC\xC3\x9F" "e \x80 \xFC\n%\n", '%', u"Grüße € ü"},
      {"outside the basic plane counts two", "\xF0\x9F\x98\x80!\n%\n", '%', u"\U0001F600!"},
  };
  for (const auto& c : cases) {
    const auto result = readFortune(c.bytes, c.delim);
    EXPECT_TRUE(result.ok) << c.what;
    EXPECT_EQ(result.text, c.text) << c.what;
    EXPECT_EQ(result.length, static_cast<std::int16_t>(c.text.size())) << c.what;
  }
  // 5 + 8 + 5 characters for the first line, 2 for CR LF and 3 for "Bye" give 23. With CR LF in
  // the file, each of the two CRs stays and adds one: 25.
  EXPECT_EQ(readFortune("Hello\tworld\nBye\n%\n").length, 23);
  EXPECT_EQ(readFortune("Hello\tworld\r\nBye\r\n%\n").length, 25);
}

TEST(FortuneReader, FindsTheEndMarkerAcrossChunksAndStopsThere) {
  // With the line feed at 126 the marker just fits the first chunk of 128; at 127 and 255 the
  // delimiter arrives one chunk later, so the search must step back one byte; at 128 the marker
  // opens the second chunk.
  for (const std::size_t lineFeedAt : {126u, 127u, 128u, 255u}) {
    const std::string fortune(lineFeedAt, 'a');
    const auto result = readFortune(fortune + "\n%\n" + std::string(100000, 'b'));
    EXPECT_TRUE(result.ok) << lineFeedAt;
    EXPECT_EQ(result.text, u16(fortune)) << lineFeedAt;
    EXPECT_LE(result.bytesRead, static_cast<std::int64_t>(lineFeedAt + 2 + 128)) << lineFeedAt;
  }
}

TEST(FortuneReader, PositionsAndLengthsBeyondAnIntegerOverflow) {
  // 4095 tabs become 32760 spaces, so seven more characters reach 32767 exactly and an eighth
  // overflows, though the marker's own position is only about 4100.
  const std::string tabs4095(4095, '\t');
  const struct {
    const char* what;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"marker at position 32767", std::string(32766, 'a') + "\n%\n", true},
      {"marker at position 32768", std::string(32767, 'a') + "\n%\n", false},
      {"32767 characters up to the end of the file", std::string(32767, 'a'), true},
      {"32768 characters up to the end of the file", std::string(32768, 'a'), false},
      {"tabs expand to exactly 32767", tabs4095 + "1234567\n%\n", true},
      {"tabs expand to 32768", tabs4095 + "12345678\n%\n", false},
      {"line ends add a CR each", std::string(16384, '\n') + "\n%\n", false},
  };
  for (const auto& c : cases) {
    const auto result = readFortune(c.bytes);
    EXPECT_EQ(result.ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(result.length, static_cast<std::int16_t>(result.text.size())) << c.what;
    } else {
      EXPECT_EQ(result.error, u"ZELNOR: An error occured in bReadFortune! Overflow") << c.what;
    }
  }
}

TEST(FortuneReader, HugeFileWithoutDelimiterIsReadOnlyUntilTheOverflowIsCertain) {
  testing::TempDir dir;
  const auto path = dir.write("huge", std::string(8 << 20, 'x'));
  const auto result = readFortuneFrom(path);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, u"ZELNOR: An error occured in bReadFortune! Overflow");
  // The reader gives up once more than 32767 characters lie before the last byte read: with full
  // chunks that is after 257 of them, 32896 bytes.
  EXPECT_LT(result.bytesRead, 40 * 1024);
}

TEST(FortuneReader, ReadErrorIsReportedInTheSystemsWords) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder cannot be opened as a file on Windows";
#endif
  testing::TempDir dir;
  // A folder opens and seeks here, and only the read itself fails, which reaches the reader's
  // branch for a negative count.
  const auto result = readFortuneFrom(dir.path().string());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, u"ZELNOR: An error occured in bReadFortune! Is a directory");
}

TEST(FortuneReader, OffsetAtOrBeyondTheEndIsAReadError) {
  testing::TempDir dir;
  const auto path = dir.write("fortunes", "only\n%\n");
  // The file holds 7 bytes, so 7 is exactly its end and 500 lies beyond; the first read gives
  // nothing in both cases.
  for (const std::int64_t offset : {7, 500}) {
    const auto result = readFortuneFrom(path, '%', offset);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"ZELNOR: An error occured in bReadFortune! Input past end of file");
  }
}

}  // namespace
}  // namespace kismo
