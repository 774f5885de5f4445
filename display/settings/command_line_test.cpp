/*
 * Tests the command line in its one-per-argument form, from splitting an argument to storing,
 * flagging and reporting values, and the lookups and help text beside it. Values go through the
 * real conversions, so their rounding and limits show in the expected results.
 */
#include "display/settings/command_line.h"

#include <sstream>

#include <gtest/gtest.h>

#include "common/text.h"

namespace kismo {
namespace {

std::string narrow(std::u16string_view text) { return encodeUtf8(text); }

// The odd rows mark the edges: "-=" is an option with an empty name and value, and "---FD=x" loses
// two dashes and keeps the third in its name.
TEST(CommandLineTest, SplitsMarkerNameAndValue) {
  const struct {
    std::u16string_view argument;
    std::optional<std::pair<std::string, std::string>> expected;
  } cases[] = {
      {u"-FD=/usr/share/games", {{"FD", "/usr/share/games"}}},
      {u"--fd=/a=b-c", {{"FD", "/a=b-c"}}},
      {u"/Pl=Short", {{"PL", "Short"}}},
      {u"-=", {{"", ""}}},
      {u"---FD=x", {{"-FD", "x"}}},
      {u"FD=/x", std::nullopt},  // no marker
      {u"-FD", std::nullopt},    // no "="
      {u"-", std::nullopt},
      {u"=", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto option = splitOption(c.argument);
    // The assertion ends the test on a mismatch, because the lines below read c.expected, which
    // must then hold a value.
    ASSERT_EQ(option.has_value(), c.expected.has_value()) << narrow(c.argument);
    if (option) {
      EXPECT_EQ(narrow(option->name), c.expected->first);
      EXPECT_EQ(narrow(option->value), c.expected->second);
    }
  }
}

TEST(CommandLineTest, StoresRecognisedOptionsAndFlagsThem) {
  Settings settings;
  const auto bad = ParseCommandLine(
      {u"-fd=/Fortunes  ", u"-pl=short  ", u"-XY=1", u"stray", u"-FN", u"--UFF=", u"/FL=12.5",
       u"-HF=false", u"-AE=TRUE", u"-FS=13.5", u"-FC=&H000000FF", u"-BC=255 ", u"-SP=center",
       u"-SFF=/out dir/f.txt", u"-PF=/p", u"-PL=LONG  ", u"-INI=/x.ini"},
      settings);
  // The unknown -XY, the word without a marker and -FN without "=" are passed over, not reported
  // as bad.
  EXPECT_TRUE(bad.empty());
  EXPECT_EQ(narrow(settings.FortuneDir), "/Fortunes  ");  // paths stay whole
  EXPECT_EQ(narrow(settings.PreferedLength), "LONG");     // last wins, blanks go
  EXPECT_EQ(settings.UseFortuneFile, u"");
  // 12.5 becomes 12 here and 13.5 becomes 14 for the font size: halves go to the even neighbour.
  EXPECT_EQ(settings.FortuneLen, 12);
  EXPECT_FALSE(settings.ShoKismo);
  EXPECT_TRUE(settings.AutoExit);
  EXPECT_EQ(settings.FontSize, 14);
  EXPECT_EQ(settings.FontColour, u"&H000000FF");
  EXPECT_EQ(settings.BackColour, u"255");
  EXPECT_EQ(settings.ShowPosition, u"center");
  EXPECT_EQ(settings.SaveFortuneFile, u"/out dir/f.txt");
  EXPECT_EQ(settings.PrependFile, u"/p");
  EXPECT_EQ(settings.FontName, u"");
  for (int i = 0; i < kSettingCount; ++i) {
    // Only FontName stays unflagged, since -FN had no "=". The empty --UFF= still counts as given.
    EXPECT_EQ(settings.bOverridden[i], i != kFontNameIndex) << i;
  }
}

// Each bad value stands between two good options, with a second bad one at the end. Two reports in
// that order and a stored /f show that reading goes on after a failure. 32768 is one more than a
// std::int16_t holds.
TEST(CommandLineTest, ReportsEveryValueThatDoesNotConvertAndReadsOn) {
  const struct {
    std::u16string_view argument;
    SettingIndex index;
    std::string value;
  } cases[] = {
      {u"-FL=abc", kFortuneLenIndex, "abc"}, {u"-FL=32768", kFortuneLenIndex, "32768"},
      {u"-FL=", kFortuneLenIndex, ""},       {u"-FS=1e9", kFontSizeIndex, "1e9"},
      {u"-HF=yes", kShoKismoIndex, "yes"},   {u"-AE=", kAutoExitIndex, ""},
  };
  for (const auto& c : cases) {
    Settings settings;
    const auto bad = ParseCommandLine({u"-PL=long", std::u16string(c.argument), u"-FD=/f", u"-FS=x"}, settings);
    ASSERT_EQ(bad.size(), 2u) << narrow(c.argument);
    EXPECT_EQ(bad[0].index, c.index);
    EXPECT_EQ(narrow(bad[0].value), c.value);
    EXPECT_EQ(bad[1].index, kFontSizeIndex);
    EXPECT_EQ(narrow(bad[1].value), "x");
    EXPECT_FALSE(settings.bOverridden[c.index]);
    EXPECT_EQ(settings.FortuneDir, u"/f");
  }
}

// The blank after "my.ini" must survive, since INI is a path. "INI=x" has no marker and so is no
// option.
TEST(CommandLineTest, FirstIniOptionWinsAndKeepsItsValueWhole) {
  EXPECT_EQ(findIniOption({u"-FD=/f", u"-ini=my.ini ", u"--INI=/other.ini"}), u"my.ini ");
  EXPECT_EQ(findIniOption({u"-FD=/f", u"INI=x"}), std::nullopt);
}

// --version comes before --help in the second list and therefore wins; "-help" with a single dash
// is neither form.
TEST(CommandLineTest, FindsHelpAndVersion) {
  EXPECT_EQ(findInformationRequest({u"-FD=/f", u"-h"}), InformationRequest::kHelp);
  EXPECT_EQ(findInformationRequest({u"--version", u"--help"}), InformationRequest::kVersion);
  EXPECT_EQ(findInformationRequest({u"-help", u"-HF=1"}), InformationRequest::kNone);
}

TEST(CommandLineTest, HelpGivesEveryOptionALineNamingItsKeyWithinEightyColumns) {
  const std::string help = helpText();
  for (const auto& row : kSettingRows) {
    // The line break in front ties the match to the start of an option line, so the -FC= example
    // in the paragraph on colours is not taken for one.
    const auto at = help.find("\n  -" + narrow(row.option) + "=");
    ASSERT_NE(at, std::string::npos) << narrow(row.option);
    // The line runs from just after that break up to the next one, so the key must stand on the
    // option's own line.
    const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(" (" + narrow(row.iniKey)), std::string::npos) << line;
  }
  // One line is compared in full to pin the padding, the brackets and the default after the
  // semicolon.
  EXPECT_NE(help.find("\n  -FL=N       length limit between short and long fortunes (FortuneLen; 160)\n"),
            std::string::npos);
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace kismo
