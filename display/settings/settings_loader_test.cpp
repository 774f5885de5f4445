/*
 * Checks the loading of settings from end to end: INI files and command-line options go in, and
 * filled settings, messages and warnings come out. A test writes files through the harness (k.dir
 * beside the program, k.user for the user's and the system's places), sets the arguments, then
 * calls loadSettings, which gives nothing on success and 1 when the program must stop. The
 * arguments have to be in place before that call, since they decide which file is read and which
 * keys are skipped. Tables of cases either build a new harness for each case or reset the settings
 * between loads.
 */
#include "display/settings/settings_loader.h"

#include <gtest/gtest.h>

#include "display/program/kismo_test_harness.h"

namespace kismo {
namespace {

using testing::KismoHarness;
using testing::narrow;
using namespace std::string_literals;

// The cases cover how the INI option's value becomes a path: a bare name is joined to the
// program's directory, a value with a "/" is used as it stands, the option's letters may be in
// either case, and the first of two INI options wins.
TEST(SettingsLoaderTest, FindsTheIniFile) {
  KismoHarness k;
  k.writeIni("[Kismo]\nFortuneDir=/f\n");
  k.dir.write("my.ini", "[Kismo]\nFortuneDir=/my\n");
  k.dir.write("conf/k.ini", "[Kismo]\nFortuneDir=/k\n");
  const auto dir = k.dir.path().string();
  const struct {
    std::vector<std::u16string> arguments;
    std::string iniFile;
  } cases[] = {
      {{}, dir + "/kismo.ini"},
      {{u"-ini=my.ini"}, dir + "/my.ini"},
      {{u"-INI=" + asciiToU16(dir) + u"/conf/k.ini", u"-FD=/x"}, dir + "/conf/k.ini"},
      {{u"-INI=my.ini", u"-INI=kismo.ini"}, dir + "/my.ini"},
  };
  for (const auto& c : cases) {
    k.environment.arguments = c.arguments;
    // The harness is shared by the cases, so the settings are emptied; otherwise a path or an
    // override flag left by the previous case could hide a failure in this one.
    k.settings = {};
    EXPECT_EQ(k.loadSettings(), std::nullopt);
    EXPECT_EQ(narrow(k.settings.sIniFile), c.iniFile);
  }
}

TEST(SettingsLoaderTest, MissingIniFileStopsEvenWithEveryOptionGiven) {
  const std::vector<std::u16string> cases[] = {
      {u"-FD=/f", u"-HF=1"},
      {u"-INI=", u"-FD=/f"},
      {u"-INI=missing.ini"},
      {u"-INI=conf"},  // a directory
  };
  for (const auto& arguments : cases) {
    KismoHarness k;
    // Writing conf/x makes conf exist as a directory, so the last case names something that is
    // present and yet is not an ordinary file.
    k.dir.write("conf/x", "");
    k.environment.arguments = arguments;
    EXPECT_EQ(k.loadSettings(), 1);
    ASSERT_EQ(k.messages().size(), 1u);
    // The comparison stops at the first line break, because the line after it lists the places
    // looked at, and these differ from case to case.
    EXPECT_EQ(k.messages()[0].substr(0, k.messages()[0].find('\n')), "Cannot find Kismo INI file!");
    EXPECT_FALSE(k.settings.bOverridden[kFortuneDirIndex]);  // options not read
  }
}

// The user's file (under config) is chosen before the system's (under xdg), and a file beside the
// program displaces both.
TEST(SettingsLoaderTest, WithoutAnIniFileBesideItLooksInTheUsersThenTheSystemsConfiguration) {
  const struct {
    std::vector<std::string> present;
    std::string chosen;
  } cases[] = {
      {{"config/kismo/kismo.ini", "xdg/kismo/kismo.ini"}, "config/kismo/kismo.ini"},
      {{"xdg/kismo/kismo.ini"}, "xdg/kismo/kismo.ini"},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    for (const auto& file : c.present) k.user.write(file, "[Kismo]\nFortuneDir=/f\n");
    EXPECT_EQ(k.loadSettings(), std::nullopt);
    EXPECT_EQ(narrow(k.settings.sIniFile), k.user.file(c.chosen));

    // The same harness now gets a file beside the program while the others stay in place, so the
    // second load shows which place ranks higher and not merely which file exists.
    k.writeIni("[Kismo]\nFortuneDir=/beside\n");
    k.settings = {};
    EXPECT_EQ(k.loadSettings(), std::nullopt);
    EXPECT_EQ(narrow(k.settings.sIniFile), k.dir.file("kismo.ini"));
  }

  // With no file anywhere, the message lists the three places in the order of the search.
  // Comparing the whole list of messages also proves that nothing else was reported.
  KismoHarness k;
  EXPECT_EQ(k.loadSettings(), 1);
  EXPECT_EQ(k.messages(), std::vector<std::string>{"Cannot find Kismo INI file!\nLooked for " + k.dir.file("kismo.ini") +
                                                   ", " + k.user.file("config/kismo/kismo.ini") + ", " +
                                                   k.user.file("xdg/kismo/kismo.ini") + "."});
}

TEST(SettingsLoaderTest, DefaultsFillAnEmptyIniFile) {
  KismoHarness k;
  k.writeIni("");
  // The directory has no default, so it must come from an option here; with an empty INI file and
  // no -FD the load would stop before the other defaults could be seen.
  k.setArguments({u"-FD=/f"});
  EXPECT_EQ(k.loadSettings(), std::nullopt);
  const auto& s = k.settings;
  EXPECT_EQ(s.FortuneLen, 160);
  EXPECT_EQ(s.FontSize, 12);
  EXPECT_EQ(s.FontName, u"MS Sans Serif");
  EXPECT_EQ(s.FontColour, u"&H80000012");
  EXPECT_EQ(s.BackColour, u"&H8000000F");
  EXPECT_FALSE(s.AutoExit);
  EXPECT_FALSE(s.ShoKismo);
  EXPECT_EQ(s.UseFortuneFile, u"");
  EXPECT_EQ(s.PreferedLength, u"");
  // The frame sizes have no INI key. They come from the harness's window, which answers 3 and 4.
  EXPECT_EQ(s.lFrameX, 3);
  EXPECT_EQ(s.lFrameY, 4);
  // Read only when used.
  EXPECT_EQ(s.SaveFortuneFile, u"");
  EXPECT_EQ(s.ShowPosition, u"");
}

// An option counts as given even when its value is empty: -PL= replaces LONG with an empty text.
// The keys without an option, such as FortuneLen=100, still come from the file.
TEST(SettingsLoaderTest, OptionsWinOverTheIniFileEvenWhenEmpty) {
  KismoHarness k;
  k.writeIni(
      "[Kismo]\nFortuneDir=/ini\nPreferedLength=LONG\nFortuneLen=100\nShoKismo=0\n"
      "AutoExit=1\nFontColour=000000FF\nBackColour=00FF0000\nFontName=Serif\n");
  k.setArguments({u"-PL=", u"-AE=0", u"-FC=255"});
  EXPECT_EQ(k.loadSettings(), std::nullopt);
  const auto& s = k.settings;
  EXPECT_EQ(s.FortuneDir, u"/ini");
  EXPECT_EQ(s.PreferedLength, u"");
  EXPECT_EQ(s.FortuneLen, 100);
  EXPECT_FALSE(s.AutoExit);
  // A colour option keeps its text as typed, so 255 stays decimal, whereas an INI colour is
  // hexadecimal without a prefix and gets "&H" put before it, as BackColour shows.
  EXPECT_EQ(s.FontColour, u"255");
  EXPECT_EQ(s.BackColour, u"&H00FF0000");
  EXPECT_EQ(s.FontName, u"Serif");
}

// ShoKismo being on means that the window is hidden. The option -HF beats the key in both
// directions, and -1 in the file counts as on because it is not 0.
TEST(SettingsLoaderTest, HiddenModeReadsNoWindowSettingsAndLoadsNoWindow) {
  const struct {
    std::string ini;
    std::vector<std::u16string> arguments;
    bool hidden;
  } cases[] = {
      {"[Kismo]\nFortuneDir=/f\nShoKismo=0\n", {u"-HF=1"}, true},
      {"[Kismo]\nFortuneDir=/f\nShoKismo=1\n", {u"-HF=0"}, false},
      {"[Kismo]\nFortuneDir=/f\nShoKismo=1\n", {u"-hf=false"}, false},
      {"[Kismo]\nFortuneDir=/f\nShoKismo=-1\n", {}, true},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    k.writeIni(c.ini);
    k.environment.arguments = c.arguments;
    EXPECT_EQ(k.loadSettings(), std::nullopt);
    EXPECT_EQ(k.settings.ShoKismo, c.hidden);
    // No window may be loaded in a hidden run, so the font name stays empty and the frame size
    // keeps its initial 0 even though both have other values in window mode.
    EXPECT_EQ(k.windows.loaded() != nullptr, !c.hidden);
    EXPECT_EQ(k.settings.FontName.empty(), c.hidden);
    EXPECT_EQ(k.settings.lFrameX, c.hidden ? 0 : 3);
  }
}

TEST(SettingsLoaderTest, IniFileEdgeCases) {
  // The path is 300 characters long, a slash and 299 letters, so the limit of 255 takes off the
  // last 45.
  const std::string longDir = "/" + std::string(299, 'd');
  // INI numbers are read leniently: leading digits count and the rest is dropped, so "12x" gives
  // 12 and "abc" gives 0. In the case of duplicate sections AutoExit stays off, because its key
  // stands in the second [KISMO] section and the first one alone is searched.
  const struct {
    const char* label;
    std::string ini;
    std::string fortuneDir;
    std::int16_t fortuneLen;
    bool autoExit;
  } cases[] = {
      {"long value cut to 255", "[Kismo]\nFortuneDir=" + longDir + "\n", longDir.substr(0, 255), 160, false},
      {"first of duplicate keys and sections",
       "[kismo]\nfortunedir=/one\nFortuneDir=/two\n[KISMO]\nFortuneDir=/three\nAutoExit=1\n", "/one", 160, false},
      {"quotes, blanks and comments", "; note\n[Kismo]\n  FortuneDir = \"/with blank \" \nFortuneLen= 12x\n",
       "/with blank ", 12, false},
      {"non-numbers read as 0", "[Kismo]\nFortuneDir=/f\nFortuneLen=abc\nAutoExit=yes\n", "/f", 0, false},
      {"negative Boolean is on", "[Kismo]\nFortuneDir=/f\nAutoExit=-1\nFortuneLen=-5\n", "/f", -5, true},
      {"huge Boolean stays on", "[Kismo]\nFortuneDir=/f\nAutoExit=99999999999999999999\n", "/f", 160, true},
      {"bytes that are not UTF-8 kept as they are", "[Kismo]\nFortuneDir=/\xff\x01\x00z\n"s, "/\xff\x01\x00z"s,
       160, false},
      {"byte-order mark", "\xEF\xBB\xBF[Kismo]\nFortuneDir=/f\nAutoExit=1\n", "/f", 160, true},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    k.writeIni(c.ini);
    EXPECT_EQ(k.loadSettings(), std::nullopt) << c.label;
    // The directory is turned back into bytes before comparing, so that the bytes FF, 01 and 00
    // must survive the trip through UTF-16. The s suffix on those literals keeps the text from
    // ending at the null byte.
    EXPECT_EQ(encodePath(k.settings.FortuneDir), c.fortuneDir) << c.label;
    EXPECT_EQ(k.settings.FortuneLen, c.fortuneLen) << c.label;
    EXPECT_EQ(k.settings.AutoExit, c.autoExit) << c.label;
  }
}

// Here {ini} stands for the INI file's path, which withPaths fills in. An empty -FD= stops the
// load although the file names /f, and the message then points at the option and not at the file.
// In the last case a comment of kWholeFileLimit blanks pushes the file over the size limit.
TEST(SettingsLoaderTest, StopsWithAMessageNamingTheProblem) {
  const struct {
    std::string ini;
    std::vector<std::u16string> arguments;
    std::string message;
  } cases[] = {
      {"", {}, "Fortune Directory not set!\nSet FortuneDir in {ini}, or give -FD=DIR."},
      {"[Other]\nFortuneDir=/f\n", {}, "Fortune Directory not set!\nSet FortuneDir in {ini}, or give -FD=DIR."},
      {"[Kismo]\nFortuneDir=\n", {}, "Fortune Directory not set!\nSet FortuneDir in {ini}, or give -FD=DIR."},
      {"[Kismo]\nFortuneDir=/f\n", {u"-FD="}, "Fortune Directory not set!\nThe option -FD= names none."},
      {"[Kismo]\nFortuneDir=/f\nFortuneLen=40000\n", {},
       "The value \"40000\" of FortuneLen in {ini} is not a whole number from -32768 to 32767."},
      {"[Kismo]\nFortuneDir=/f\nFontSize=-99999999999\n", {},
       "The value \"-99999999999\" of FontSize in {ini} is not a whole number from -32768 to 32767."},
      {"[Kismo]\nFortuneDir=/f\n", {u"-FL=big"},
       "The value \"big\" of FortuneLen (option -FL=) is not a whole number from -32768 to 32767."},
      {"[Kismo]\nFortuneDir=/f\n", {u"-AE=maybe"},
       "The value \"maybe\" of AutoExit (option -AE=) is not a number, True or False."},
      {"[Kismo]\nFortuneDir=/f\n;" + std::string(kWholeFileLimit, ' '), {},
       "Cannot read Kismo INI file!\n{ini}: larger than 16 MiB, more than such a file may hold"},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    k.writeIni(c.ini);
    k.environment.arguments = c.arguments;
    EXPECT_EQ(k.loadSettings(), 1) << c.message;
    EXPECT_EQ(k.messages(), std::vector<std::string>{k.withPaths(c.message)});
  }
}

// Numbers taken otherwise than written: the value stays as read, and one
// line on standard error names where it came from and what was used.
TEST(SettingsLoaderTest, WarnsOfNumbersTakenOtherwiseThanWritten) {
  // The same word can be fine in one source and doubtful in the other: AutoExit=true in the file
  // is read as the number 0 and warned of, while -AE=true is a proper Boolean and passes silently.
  // A length of 5 is stored as 5, though the warning says that 12 will be used.
  const struct {
    std::string ini;
    std::vector<std::u16string> arguments;
    std::int16_t fontSize;
    std::int16_t fortuneLen;
    std::vector<std::string> warnings;
  } cases[] = {
      {"FontSize=20\nFortuneLen=100\nAutoExit=1\n", {}, 20, 100, {}},
      {"FontSize=abc\n", {}, 0, 160,
       {"FontSize=abc in {ini} is not a whole number; it is read as 0, so the text is drawn at 12 points."}},
      {"FontSize= 14pt\nFortuneLen=+90\n", {}, 14, 90,
       {"FontSize=14pt in {ini} is not a whole number; it is read as 14."}},
      {"AutoExit=true\nShoKismo=abc\n", {}, 12, 160,
       {"AutoExit=true in {ini} is not a whole number; it is read as 0 (off).",
        "ShoKismo=abc in {ini} is not a whole number; it is read as 0 (off)."}},
      {"FortuneLen=5\n", {}, 12, 5, {"FortuneLen=5 in {ini} cannot be honoured; the length limit is 12."}},
      {"FontSize=abc\n", {u"-FS=0", u"-FL=5"}, 0, 5,
       {"-FL=5 cannot be honoured; the length limit is 12.",
        "-FS=0 cannot be honoured; the text is drawn at 12 points."}},
      {"", {u"-FS=-5", u"-AE=true"}, -5, 160, {"-FS=-5 cannot be honoured; the text is drawn at 12 points."}},
      // The window's settings are neither read nor checked in hidden mode.
      {"FontSize=abc\n", {u"-HF=1", u"-FS=0"}, 0, 160, {}},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    // The directory is put in front of each case's keys because a load without one would stop
    // before the warnings could be compared.
    k.writeIni("[Kismo]\nFortuneDir=/f\n" + c.ini);
    k.environment.arguments = c.arguments;
    EXPECT_EQ(k.loadSettings(), std::nullopt) << c.ini;
    EXPECT_EQ(k.settings.FontSize, c.fontSize) << c.ini;
    EXPECT_EQ(k.settings.FortuneLen, c.fortuneLen) << c.ini;
    std::vector<std::string> expected;
    for (const auto& warning : c.warnings) expected.push_back(k.withPaths(warning));
    // The whole list is compared, so an extra warning fails the test, and so does a changed order:
    // FortuneLen comes before FontSize, as in loading.
    EXPECT_EQ(k.warnings.lines, expected) << c.ini;
  }
}

// Without a file beside the program, each key comes from the first of the
// user's and the system's files that has it; INI= names a file read alone.
TEST(SettingsLoaderTest, EachKeyComesFromTheFirstIniFileThatHasIt) {
  // The user's file has FontSize alone, so 20 beats the system's 10 while the directory and
  // AutoExit come from the system's file. With -INI=my.ini neither file counts, and FontSize falls
  // back to its default of 12.
  const struct {
    const char* label;
    std::vector<std::u16string> arguments;
    std::u16string fortuneDir;
    std::int16_t fontSize;
    bool autoExit;
  } cases[] = {
      {"the user's one key over the system's file", {}, u"/system", 20, true},
      {"INI= alone", {u"-INI=my.ini"}, u"/my", 12, false},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    k.user.write("config/kismo/kismo.ini", "[Kismo]\nFontSize=20\n");
    k.user.write("xdg/kismo/kismo.ini", "[Kismo]\nFortuneDir=/system\nFontSize=10\nAutoExit=1\n");
    k.dir.write("my.ini", "[Kismo]\nFortuneDir=/my\n");
    k.environment.arguments = c.arguments;
    EXPECT_EQ(k.loadSettings(), std::nullopt) << c.label;
    EXPECT_EQ(k.settings.FortuneDir, c.fortuneDir) << c.label;
    EXPECT_EQ(k.settings.FontSize, c.fontSize) << c.label;
    EXPECT_EQ(k.settings.AutoExit, c.autoExit) << c.label;
  }
  // A warning names the file that gave the key.
  KismoHarness k;
  k.user.write("config/kismo/kismo.ini", "[Kismo]\nFontSize=abc\n");
  k.user.write("xdg/kismo/kismo.ini", "[Kismo]\nFortuneDir=/system\n");
  EXPECT_EQ(k.loadSettings(), std::nullopt);
  EXPECT_EQ(k.warnings.lines, std::vector<std::string>{"FontSize=abc in " + k.user.file("config/kismo/kismo.ini") +
                                                       " is not a whole number; it is read as 0, so the text is "
                                                       "drawn at 12 points."});
}

// 99999 lies outside the 16-bit range and would stop a run with a window. The load succeeds
// because a hidden run does not get as far as the font keys.
TEST(SettingsLoaderTest, BadFontSizeInHiddenModeIsNeverRead) {
  KismoHarness k;
  k.writeIni("[Kismo]\nFortuneDir=/f\nShoKismo=1\nFontSize=99999\n");
  EXPECT_EQ(k.loadSettings(), std::nullopt);
  // Nor is an option's, given before or after the switch.
  for (const auto& arguments : {std::vector<std::u16string>{u"-FS=abc", u"-HF=1"}, {u"-HF=1", u"-FS=1e9"}}) {
    KismoHarness hidden;
    hidden.writeIni("[Kismo]\nFortuneDir=/f\n");
    // With -FS=abc in front of -HF=1, the bad size can be judged only after the remaining options
    // are known.
    hidden.environment.arguments = arguments;
    EXPECT_EQ(hidden.loadSettings(), std::nullopt);
    EXPECT_TRUE(hidden.messages().empty());
  }
}

}  // namespace
}  // namespace kismo
