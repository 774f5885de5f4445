/*
 * Checks the way from a whole command-line text to settings: the options cut from the argument
 * text, what ParseCommandLine and findIniOption then make of them, and the removal of the
 * program's name.
 */
#include "display/settings/argument_text.h"

#include <gtest/gtest.h>

#include "display/settings/command_line.h"

namespace kismo {
namespace {

using Options = std::vector<std::u16string>;

// Each row expects an exact list, order included. In "/FD= C:\F /SP= center " the path loses its
// last blank only because another "/" follows; blanks right after the "=" stay.
TEST(ArgumentText, OptionsAreFoundByTheWholeTextRules) {
  const struct {
    std::u16string text;
    Options options;
  } cases[] = {
      {u"", {}},
      {u"/ini=my.ini", {u"/INI=my.ini"}},
      {u"/INI=D:\\CONF\\K.INI /FD=C:\\F", {u"/INI=D:\\CONF\\K.INI", u"/FD=C:\\F"}},
      {u"/INI=/x.ini", {u"/INI=/x.ini"}},
      {u"/fd=C:\\Fortunes /pl=short", {u"/FD=C:\\Fortunes", u"/PL=short"}},
      {u"/PL=short  ", {u"/PL=short"}},
      {u"/FD=C:\\F  ", {u"/FD=C:\\F  "}},
      {u"/FD= C:\\F /SP= center ", {u"/FD= C:\\F", u"/SP= center"}},
      {u"/XY=1 /FD=C:\\F", {u"/XY=1", u"/FD=C:\\F"}},
      {u"/PL=/FD=C:\\F", {u"/PL=", u"/FD=C:\\F"}},
      {u"/FD=C:\\F\\/PL=LONG", {u"/FD=C:\\F\\", u"/PL=LONG"}},
      {u"/X /FD=C:\\F", {u"/X /FD=C:\\F"}},
      {u"before /HF=1 /X", {u"/HF=1"}},
      {u"/FD=", {u"/FD="}},
      {u"/INI=a.ini /INI=b.ini", {u"/INI=a.ini"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(optionsOfArgumentText(c.text), c.options) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(ArgumentText, TheOptionsFoundAreReadLikeSeparateArguments) {
  const auto options = optionsOfArgumentText(u"/INI=k.ini /fd=C:\\Fortunes /pl=short /FL=100 /HF=true /FD=D:\\F  ");
  Settings settings;
  EXPECT_TRUE(ParseCommandLine(options, settings).empty());
  // The second /FD= replaces the first, and as a path at the end of the text it keeps both blanks.
  EXPECT_EQ(settings.FortuneDir, u"D:\\F  ");
  EXPECT_EQ(settings.PreferedLength, u"short");
  EXPECT_EQ(settings.FortuneLen, 100);
  EXPECT_TRUE(settings.ShoKismo);
  EXPECT_EQ(findIniOption(options), u"k.ini");
}

// A quoted name may hold blanks, and a tab ends an unquoted one as a blank does. A name alone, or
// a quote that never closes, leaves an empty text.
TEST(ArgumentText, ArgumentTextFollowsTheProgramsName) {
  EXPECT_EQ(argumentTextOf(u"\"C:\\Program Files\\Kismo\\Kismo.exe\"  /HF=1 /FD=C:\\F"), u"/HF=1 /FD=C:\\F");
  EXPECT_EQ(argumentTextOf(u"Kismo.exe\t/SP=center"), u"/SP=center");
  EXPECT_EQ(argumentTextOf(u"C:\\Kismo.exe"), u"");
  EXPECT_EQ(argumentTextOf(u"\"unclosed"), u"");
}

}  // namespace
}  // namespace kismo
