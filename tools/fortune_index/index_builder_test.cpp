/*
 * Checks the index builder and the encoding of its result against offsets and bytes worked out by
 * hand. Texts go through indexWhole in one piece and, for the table of cases, a second time byte
 * by byte, which must give the same index. The encoding tests build their index the same way, then
 * compare raw bytes or the header read back.
 */
#include "tools/fortune_index/index_builder.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <string>
#include <vector>

#include "tools/fortune_index/index_encoding.h"

namespace kismo::fortune_index {
namespace {

FortuneIndex indexWhole(std::string_view text, char delimiter = '%') {
  IndexBuilder builder(delimiter);
  builder.add(text);
  return builder.finish();
}

struct Case {
  const char* what;
  std::string text;
  char delimiter;
  std::vector<std::uint32_t> offsets;
  std::uint32_t longest;
  std::uint32_t shortest;
};

TEST(IndexBuilder, FindsFortunesBetweenDelimiterLines) {
  // Each row lists the offsets with the text size last. In "plain" the delimiters stand at 4 and
  // 14, so fortunes start at 0, 6 and 16 and the text ends at 22. The NUL row gives its length,
  // since a string made from the bare literal would stop at the first NUL.
  const Case cases[] = {
      {"plain", "one\n%\ntwo two\n%\nthree\n", '%', {0, 6, 16, 22}, 8, 4},
      {"empty fortune skipped", "a\n%\n%\nb\n", '%', {0, 6, 8}, 2, 2},
      {"delimiter first and last", "%\na\n%\n", '%', {2, 6}, 2, 2},
      {"no final line feed", "a\n%\nbb", '%', {0, 4, 6}, 2, 2},
      {"blank line is a fortune", "a\n%\n\n%\nb\n", '%', {0, 4, 7, 9}, 2, 1},
      {"CR LF line is text", "a\r\n%\r\nbb\r\n", '%', {0, 10}, 10, 10},
      {"longer lines are text", "a\n%%\nb\n% \nc\n", '%', {0, 12}, 12, 12},
      {"delimiter at end without line feed", "a\n%", '%', {0, 3}, 3, 3},
      {"other delimiter", "x\n=\ny\n%\n", '=', {0, 4, 8}, 4, 2},
      {"NUL bytes count", std::string("a\0b\n%\nc\n", 8), '%', {0, 6, 8}, 4, 2},
      {"empty text", "", '%', {0}, 0, UINT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FortuneIndex whole = indexWhole(c.text, c.delimiter);
    EXPECT_EQ(whole.offsets, c.offsets);
    // The last offset is the text size and not a fortune, hence one less; the empty text has the
    // single offset 0 and count 0.
    EXPECT_EQ(whole.count(), c.offsets.size() - 1);
    EXPECT_EQ(whole.longest, c.longest);
    EXPECT_EQ(whole.shortest, c.shortest);

    // Fed one byte at a time, the builder must find the same lines.
    IndexBuilder bytewise(c.delimiter);
    for (const char byte : c.text) bytewise.add(std::string_view(&byte, 1));
    const FortuneIndex pieces = bytewise.finish();
    EXPECT_EQ(pieces.offsets, whole.offsets);
    EXPECT_EQ(pieces.longest, whole.longest);
    EXPECT_EQ(pieces.shortest, whole.shortest);
  }
}

TEST(IndexBuilder, TakesNoTextBeyondWhatSigned32BitOffsetsReach) {
  // Address space only: the builder refuses by the size before it reads.
  const std::size_t size = kLargestTextSize + 1;
  // The region is 2^31 bytes, one more than the limit; since no page is touched, it takes up no
  // such amount of memory.
  void* region = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  const std::string_view beyond(static_cast<const char*>(region), size);
  IndexBuilder whole('%');
  EXPECT_FALSE(whole.add(beyond));
  IndexBuilder pieces('%');
  EXPECT_TRUE(pieces.add("One.\n%\n"));
  // The first piece has 7 bytes, so this one brings the sum to exactly one byte over the limit:
  // the refusal depends on the total, not on the piece.
  EXPECT_FALSE(pieces.add(beyond.substr(0, size - 7)));
  ::munmap(region, size);
  EXPECT_EQ(kLargestTextSize, 0x7FFFFFFFu);
}

TEST(IndexBuilder, TellsWhetherAnyDelimiterLineWasSeen) {
  IndexBuilder none('%');
  none.add("just one fortune\n%%\n");
  EXPECT_FALSE(none.sawDelimiterLine());
  IndexBuilder some('%');
  some.add("%\n");
  EXPECT_TRUE(some.sawDelimiterLine());
}

TEST(IndexEncoding, WritesBigEndianHeaderThenEveryOffset) {
  FortuneIndex index = indexWhole("one\n%\ntwo two\n%\nthree\n");
  index.flags = kRotatedFlag;
  // 40 bytes: a 24-byte header and four offsets of 4 bytes (0, 6, 16, 22). The delimiter is
  // followed by three zero bytes, so the table starts on a multiple of 4.
  const std::string expected(
      "\0\0\0\1" "\0\0\0\3" "\0\0\0\x08" "\0\0\0\4" "\0\0\0\4" "%\0\0\0"
      "\0\0\0\0" "\0\0\0\x06" "\0\0\0\x10" "\0\0\0\x16",
      40);
  EXPECT_EQ(encodeIndex(index), expected);
  EXPECT_EQ(encodeIndex(index, 2).substr(0, 4), std::string("\0\0\0\2", 4));
}

TEST(IndexEncoding, ReadsBackTheHeader) {
  FortuneIndex index = indexWhole("a\n=\nbbb\n", '=');
  // 4 | 1 gives 5: the flags come back whole, not just the rotated bit.
  index.flags = kRotatedFlag | 1;
  const auto bytes = encodeIndex(index, 2);
  const auto header = decodeIndexHeader(bytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->version, 2u);
  EXPECT_EQ(header->count, 2u);
  EXPECT_EQ(header->longest, 4u);
  EXPECT_EQ(header->shortest, 2u);
  EXPECT_EQ(header->flags, 5u);
  EXPECT_EQ(header->delimiter, '=');
  // One byte short of the 24-byte header.
  EXPECT_FALSE(decodeIndexHeader(std::string_view(bytes).substr(0, 23)));

  // Bytes above 127 show that words are put together unsigned and that the delimiter, at byte 20,
  // comes back unchanged.
  const std::string large("\xFF\xFF\xFF\xFE\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xC8\0\0\0", 24);
  EXPECT_EQ(decodeIndexHeader(large)->version, 0xFFFFFFFEu);
  EXPECT_EQ(decodeIndexHeader(large)->delimiter, '\xC8');
}

}  // namespace
}  // namespace kismo::fortune_index
