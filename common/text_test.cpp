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

TEST(AsciiCase, TouchesOnlyAsciiLetters) {
  EXPECT_EQ(upperAscii(u"Short ß é"), u"SHORT ß é");
  EXPECT_TRUE(equalsIgnoringAsciiCase(u"Kismo", u"kISMO"));
  EXPECT_FALSE(equalsIgnoringAsciiCase(u"Kismo", u"Kism"));
  EXPECT_FALSE(equalsIgnoringAsciiCase(u"é", u"É"));
}

}  // namespace
}  // namespace kismo
