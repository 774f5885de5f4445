#include "common/text.h"

#include <gtest/gtest.h>

namespace kismo {
namespace {

TEST(DecodeText, ReadsUtf8AndFallsBackToWindows1252PerByte) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"plain", u"plain"},
      {"caf\xC3\xA9", u"café"},
      {"caf\xE9", u"café"},                       // Latin-1 é
      {"\x80 \x93quote\x94", u"€ “quote”"},         // Windows-1252 specials
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},       // outside the BMP: two units
      {"\xC0\xAF", u"\u00C0\u00AF"},               // overlong form is not UTF-8
      {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},     // encoded surrogate
      {"\xE2\x82", u"\u00E2\u201A"},               // truncated sequence
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeText(c.bytes), c.text) << c.bytes;
}

TEST(EncodeUtf8, RoundTripsValidTextAndReplacesLoneSurrogates) {
  const std::u16string text = u"é€\xD83D\xDE00x";
  EXPECT_EQ(decodeText(encodeUtf8(text)), text);
  EXPECT_EQ(encodeUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
}

// Texts whose every cut may fall inside a sequence: valid ones of each
// length, stray bytes, truncated and overlong forms, and encoded surrogates.
const std::string kAwkwardBytes[] = {
    "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end",
    "\xE9\xFF\xFE\x80\x93 latin",
    "\xE2\x82 \xF0\x9F\x98 \xC3",
    "\xC0\xAF\xED\xA0\x80\xF5\x80\x80\x80\xF8",
};

TEST(DecodableLength, PiecesDecodeAsTheWholeDoes) {
  for (const auto& bytes : kAwkwardBytes) {
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      const std::string_view first = std::string_view(bytes).substr(0, cut);
      const auto ready = decodableLength(first);
      ASSERT_LE(ready, first.size());
      EXPECT_LE(first.size() - ready, 3u);
      const auto pieces = decodeText(first.substr(0, ready)) + decodeText(bytes.substr(ready));
      EXPECT_EQ(pieces, decodeText(bytes)) << "cut at " << cut << " of " << bytes;
    }
  }
}

TEST(IsValidUtf8, HoldsExactlyWhenTheConversionChangesNothing) {
  for (const auto& bytes : kAwkwardBytes) {
    for (std::size_t start = 0; start < bytes.size(); ++start) {
      const auto piece = bytes.substr(start);
      EXPECT_EQ(isValidUtf8(piece), encodeUtf8(decodeText(piece)) == piece) << piece;
    }
  }
  EXPECT_TRUE(isValidUtf8(""));
}

TEST(PathText, BytesThatAreNotUtf8RoundTripAndReadAsText) {
  for (const auto& bytes : kAwkwardBytes) {
    EXPECT_EQ(encodePath(decodePath(bytes)), bytes);
    EXPECT_EQ(textOfPathBytes(decodePath(bytes)), decodeText(bytes));
  }
  EXPECT_EQ(decodePath("out\xFF.txt"), u"out\xDCFF.txt");
  EXPECT_EQ(decodePath("caf\xC3\xA9"), u"café");
  EXPECT_EQ(encodeUtf8(decodePath("out\xFF")), "out\xEF\xBF\xBD");  // shown as U+FFFD
  // A lone surrogate that is no byte's escape cannot be written as a byte.
  EXPECT_EQ(encodePath(u"a\xD800z"), "a\xEF\xBF\xBDz");
}

TEST(AsciiCase, TouchesOnlyAsciiLetters) {
  EXPECT_EQ(upperAscii(u"Short ß é"), u"SHORT ß é");
  EXPECT_TRUE(equalsIgnoringAsciiCase(u"Kismo", u"kISMO"));
  EXPECT_FALSE(equalsIgnoringAsciiCase(u"Kismo", u"Kism"));
  EXPECT_FALSE(equalsIgnoringAsciiCase(u"é", u"É"));
}

}  // namespace
}  // namespace kismo
