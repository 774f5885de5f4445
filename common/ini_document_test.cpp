/*
 * Tests the INI reader and writer: text is parsed into a document, looked up by section and key,
 * changed through its sections and written back. The round trips parse the written text again and
 * compare values, not the text itself. The integer reader and the file loader have their own tests
 * at the end.
 */
#include "common/ini_document.h"

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

TEST(IniDocument, FindsValuesByTheReaderRules) {
  // Kismo and kismo differ only in case, and FortuneDir stands twice in the first, so the lookups
  // show that the first section and the first entry win.
  const auto document = IniDocument::parse(
      u"orphan=ignored\r\n"
      u"; a comment\r\n"
      u"[Kismo]\r\n"
      u"  FortuneDir  =  /usr/share/x y  \r\n"
      u"Quoted=\"  spaced  \"\r\n"
      u"Single='x'\r\n"
      u"Mismatched=\"x'\r\n"
      u"Semicolon=a;b\r\n"
      u"  ; indented comment=1\r\n"
      u"NoEquals\r\n"
      u"Empty=\r\n"
      u"fortunedir=second key loses\r\n"
      u"[kismo]\r\n"
      u"Later=in second section\r\n");
  struct Case {
    const char16_t* key;
    std::optional<std::u16string> value;
  };
  const Case cases[] = {
      {u"FORTUNEDIR", u"/usr/share/x y"},
      {u"Quoted", u"  spaced  "},
      {u"Single", u"x"},
      {u"Mismatched", u"\"x'"},
      {u"Semicolon", u"a;b"},
      {u"; indented comment", std::nullopt},
      {u"NoEquals", std::nullopt},
      {u"Empty", u""},
      {u"Later", std::nullopt},  // only the first matching section counts
      {u"orphan", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(document.find(u"KISMO", c.key), c.value);
  EXPECT_EQ(document.find(u"Other", u"FortuneDir"), std::nullopt);
}

TEST(IniDocument, TextRoundTrips) {
  auto document = IniDocument::parse(u"[A]\nk=v\n[B]\nx=1\n");
  document.sections()[1].entries.push_back({u"y", u"2"});
  const auto again = IniDocument::parse(document.toText());
  EXPECT_EQ(again.find(u"B", u"y"), u"2");
  EXPECT_EQ(again.find(u"A", u"k"), u"v");
}

TEST(IniDocument, ValuesThatReadingWouldChangeRoundTripUnchanged) {
  // Written bare, a value such as "quoted" would come back without its quotes, so toText has to
  // protect it.
  const std::u16string values[] = {u" leading", u"trailing\t", u"\"quoted\"", u"'single'", u"''",
                                   u"\"", u"\"half", u" \"both\" ", u"plain"};
  IniDocument document = IniDocument::parse(u"[S]\n");
  // All entries share the key k, so the check below goes by position; find would give only the
  // first.
  for (const auto& value : values) document.sections()[0].entries.push_back({u"k", value});
  const auto again = IniDocument::parse(document.toText());
  ASSERT_EQ(again.sections()[0].entries.size(), std::size(values));
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(again.sections()[0].entries[i].value, values[i]);
}

TEST(ParseIniInteger, ReadsLeadingDecimalDigits) {
  struct Case {
    const char16_t* text;
    std::int64_t value;
  };
  // Reading stops at the first character that is no digit: 12abc gives 12 and 0x10 gives 0. Too
  // large a number gives INT64_MAX instead of wrapping.
  const Case cases[] = {
      {u"160", 160},   {u"  -12", -12}, {u"+7x", 7},  {u"12abc", 12},
      {u"abc", 0},     {u"", 0},        {u"- 5", 0},  {u"0x10", 0},
      {u"99999999999999999999999", INT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(parseIniInteger(c.text), c.value) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(LoadIniFile, ReadsUtf8FilesAndGivesNothingForMissingOnes) {
  testing::TempDir dir;
  const auto path = dir.write("k.ini", "[Kismo]\nFontName=Caf\xC3\xA9\n");
  const auto document = loadIniFile(systemFileSystem(), std::u16string(path.begin(), path.end()));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->find(u"Kismo", u"FontName"), u"Café");
  EXPECT_FALSE(loadIniFile(systemFileSystem(), u"/nonexistent/k.ini"));
  const auto folder = dir.path().u16string();
  // A folder exists at its path, yet must give nothing, like a missing file.
  EXPECT_FALSE(loadIniFile(systemFileSystem(), folder));
}

}  // namespace
}  // namespace kismo
