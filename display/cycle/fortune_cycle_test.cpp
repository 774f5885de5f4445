/*
 * Runs a FortuneCycle against the fake server, window and files of KismoHarness and compares the
 * logs they leave. A test first writes the INI file, sets the options and queues the draws,
 * because runMain reads the settings and makes the first draw at once. From there it sends keys or
 * clicks through step, one at a time. In both calls no value means that the program still runs,
 * and a number is its exit status. The order of entries in the call and server logs is part of
 * what is checked.
 */
#include "display/cycle/fortune_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "display/program/kismo_test_harness.h"
#include "testing/scoped_environment.h"

namespace kismo {
namespace {

using testing::KismoHarness;
using testing::narrow;
using namespace std::string_literals;
using Calls = std::vector<std::string>;
using FakeDraw = testing::FakeFortune::Draw;

// Compares whole entries, so counting "sFortune" does not also count "sFortuneDir=/f".
long countOf(const Calls& calls, const std::string& call) {
  return std::count(calls.begin(), calls.end(), call);
}

// Gives the exit status if the key ended the program, else nothing.
std::optional<int> pressKey(KismoHarness& k) {
  return k.step([](FortuneCycle& c) { c.onCharacterKey(); });
}

// A right button normally gives nothing here, since the next cycle then runs inside the same step.
std::optional<int> release(KismoHarness& k, int button) {
  return k.step([button](FortuneCycle& c) { c.onMouseUp(button); });
}

// Hidden mode ends within runMain, so the status is there without any key or click.
TEST(FortuneCycleTest, HiddenModeDrawsSavesAndEndsWithoutAnyWindow) {
  KismoHarness k;
  k.writeIni("[Kismo]\nFortuneDir=/f\nFortuneLen=90\nPreferedLength=short\nUseFortuneFile=art\n");
  k.setArguments({u"-HF=1"});
  k.server().queue(u"Hello,\r\nworld.");
  EXPECT_EQ(k.runMain(), 0);
  // The list is exact: the settings reach the server before the draw, the length is read after the
  // text, and LastError is not asked for after a good draw.
  EXPECT_EQ(k.serverLog(), (Calls{"create", "sFortuneDir=/f", "iLimitLength=90", "sPreferedLength=short",
                                  "sUseFortuneFile=art", "sFortune", "iFortuneLen"}));
  // The line end inside the fortune is kept, and one more is added after the text.
  EXPECT_EQ(k.lastFortune(), "Hello,\r\nworld.\r\n");
  EXPECT_EQ(k.windows.loaded(), nullptr);
}

TEST(FortuneCycleTest, WindowModeShowsTheFortuneThenAKeyOrClickEnds) {
  // 0 stands for the key press here; the other two values are passed on as mouse buttons.
  for (const int button : {0, kLeftButton, kMiddleButton}) {
    KismoHarness k;
    k.writeIni("[Kismo]\nFortuneDir=/f\n");
    k.server().queue(u"Hi");
    EXPECT_EQ(k.runMain(), std::nullopt);
    // With no font or colour keys in the INI file, the defaults are set. The text goes in before
    // the window is placed, and without AutoExit the timer is only stopped. The last entry is Main
    // letting the pending events run.
    EXPECT_EQ(k.calls(), (Calls{"createWindow", "setFont MS Sans Serif 12", "setTextColour -2147483630",
                                "setBackColour -2147483633", "sDisplay Hi 3 4", "placeWindow AppBar",
                                "timer off", "processPendingEvents"}));
    // The window reports its events to the cycle itself, which is how a key or click reaches the
    // close handlers.
    EXPECT_EQ(k.windows.window.sink, &k.cycle);
    EXPECT_EQ(k.lastFortune(), "Hi\r\n");
    // Emptied so that the next comparison sees the closing calls alone.
    k.calls().clear();
    EXPECT_EQ(button == 0 ? pressKey(k) : release(k, button), 0);
    EXPECT_EQ(k.calls(), (Calls{"destroyWindow", "processPendingEvents"}));
  }
}

// Four draws are needed: one for runMain and one for each of the three right clicks.
TEST(FortuneCycleTest, RightClicksShowNewFortunesInNewWindows) {
  KismoHarness k;
  k.writeIni("[Kismo]\nFortuneDir=/f\n");
  for (auto text : {u"one", u"two", u"three", u"four"}) k.server().queue(text);
  EXPECT_EQ(k.runMain(), std::nullopt);
  for (int click = 0; click < 3; ++click) EXPECT_EQ(release(k, kRightButton), std::nullopt);
  EXPECT_EQ(k.lastFortune(), "four\r\n");
  EXPECT_EQ(pressKey(k), 0);
  EXPECT_EQ(countOf(k.calls(), "createWindow"), 4);
  // Three windows are closed by the right clicks and the fourth by the key, so no window is left
  // behind.
  EXPECT_EQ(countOf(k.calls(), "destroyWindow"), 4);
  EXPECT_EQ(countOf(k.serverLog(), "sFortune"), 4);
  // The server object is configured once in Main and then kept, so later cycles must not send the
  // directory again.
  EXPECT_EQ(countOf(k.serverLog(), "sFortuneDir=/f"), 1);
  EXPECT_EQ(countOf(k.serverLog(), "LastError"), 0);
}

// A draw is a text and a length. The third case shows that a negative length is a failure even
// when there is a text.
TEST(FortuneCycleTest, FailedDrawStopsWithTheServersMessageInAnyCycle) {
  const struct {
    int goodDraws;
    FakeDraw failed;
    std::string message;
  } cases[] = {
      {0, {u"", 0}, "ZELNOR: no fortune"},
      {2, {u"", 0}, "ZELNOR: no fortune"},
      {1, {u"text with a bad length", -1}, "ZELNOR: no fortune"},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    k.writeIni("[Kismo]\nFortuneDir=/f\n");
    k.dir.write("LastFort.txt", "old\r\n");
    for (int i = 0; i < c.goodDraws; ++i) k.server().queue(u"good");
    // Put in the list directly, because here the length is chosen apart from the text.
    k.server().draws.push_back(c.failed);
    std::optional<int> status = k.runMain();
    // With two good draws, runMain shows the first, the first click shows the second, and the
    // second click meets the failure. With none, runMain already returns 1 and the loop is
    // skipped.
    for (int i = 0; i < c.goodDraws && !status; ++i) status = release(k, kRightButton);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(k.messages(), Calls{c.message});
    // The message box is the last call, so a failed draw is followed by no display, placement or
    // timer.
    EXPECT_EQ(k.calls().back(), "messageBox 16 " + c.message);
    EXPECT_EQ(countOf(k.calls(), "sDisplay good 3 4"), c.goodDraws);
    // The server is asked for its message after both the text and the length have been read.
    const Calls tail(k.serverLog().end() - 3, k.serverLog().end());
    EXPECT_EQ(tail, (Calls{"sFortune", "iFortuneLen", "LastError"}));
    // A failed draw saves nothing: the file keeps the last good fortune, or its old content when
    // there was none.
    EXPECT_EQ(k.lastFortune(), c.goodDraws == 0 ? "old\r\n" : "good\r\n");
  }
}

// An empty fortune is a failed draw even if the server has no message to give. The empty message
// is still shown and the status is still 1.
TEST(FortuneCycleTest, EmptyFortuneStopsWithAnEmptyMessage) {
  KismoHarness k;
  k.writeIni("[Kismo]\nFortuneDir=/f\nShoKismo=1\n");
  k.server().lastError = u"";
  k.server().queue(u"");
  EXPECT_EQ(k.runMain(), 1);
  EXPECT_EQ(k.messages(), Calls{""});
}

// The attempt to create the object is logged, but no setting is sent and no draw is made after it
// fails.
TEST(FortuneCycleTest, ServerThatCannotBeCreatedStopsWithItsName) {
  KismoHarness k;
  k.writeIni("[Kismo]\nFortuneDir=/f\nShoKismo=1\n");
  k.factory.failure = u"Zelnor.Fortune is not registered";
  EXPECT_EQ(k.runMain(), 1);
  EXPECT_EQ(k.messages(), Calls{"Cannot create Zelnor.Fortune: Zelnor.Fortune is not registered"});
  EXPECT_EQ(k.serverLog(), Calls{"create"});
}

// The window's own settings (font, size, colours) matter only to a window.
// With a display a value that does not convert stops the program before any
// draw, and a number read otherwise than written is warned of; without one
// the fortune is printed all the same and nothing is said about them.
TEST(FortuneCycleTest, WindowsOwnSettingsAreCheckedOnlyWhenAWindowIsShown) {
  // {ini} in the expected texts is replaced by the real path through withPaths.
  const std::string kColourForms =
      "a colour (#RRGGBB, &H and up to 8 hexadecimal digits, or a decimal number).";
  const std::string kNumberForms = "a whole number from -32768 to 32767.";
  // An empty message means that the program goes on. The same text "abc" stops it when given by
  // -FS=, but from the INI file it is read as 0 with a warning.
  const struct {
    std::string ini;
    std::vector<std::u16string> arguments;
    std::string message;  // with a display
    std::string warning;  // with a display
  } cases[] = {
      {"", {u"-FC=red"}, "The value \"red\" of FontColour (option -FC=) is not " + kColourForms, ""},
      {"BackColour=\n", {}, "The value \"\" of BackColour in {ini} is not " + kColourForms, ""},
      // What the user wrote, without the "&H" the program puts in front.
      {"FontColour=#10203\n", {}, "The value \"#10203\" of FontColour in {ini} is not " + kColourForms, ""},
      {"", {u"-FS=abc", u"-AE=1"}, "The value \"abc\" of FontSize (option -FS=) is not " + kNumberForms, ""},
      {"FontSize=99999\n", {}, "The value \"99999\" of FontSize in {ini} is not " + kNumberForms, ""},
      {"FontSize=abc\n", {}, "",
       "FontSize=abc in {ini} is not a whole number; it is read as 0, so the text is drawn at 12 points."},
  };
  for (const auto& c : cases) {
    for (const bool onDisplay : {true, false}) {
      KismoHarness k;
      k.windows.window.onDisplay = onDisplay;
      k.writeIni("[Kismo]\nFortuneDir=/f\n" + c.ini);
      k.environment.arguments = c.arguments;
      // Queued even for the cases that must stop, so that a count of no draws proves an early stop
      // and not an empty queue.
      k.server().queue(u"Hi");
      const std::string label = c.ini + narrow(c.arguments.empty() ? u"" : c.arguments[0]) +
                                (onDisplay ? " on a display" : " printed");
      // A bad value stops the program only on a display; without one the same case runs on to the
      // checks below.
      if (onDisplay && !c.message.empty()) {
        EXPECT_EQ(k.runMain(), 1) << label;
        EXPECT_EQ(k.messages(), Calls{k.withPaths(c.message)}) << label;
        EXPECT_EQ(countOf(k.serverLog(), "sFortune"), 0) << label;
        continue;
      }
      EXPECT_EQ(k.runMain(), std::nullopt) << label;
      EXPECT_EQ(k.messages(), Calls{}) << label;
      EXPECT_EQ(k.warnings.lines, onDisplay ? Calls{k.withPaths(c.warning)} : Calls{}) << label;
      EXPECT_EQ(k.lastFortune(), "Hi\r\n") << label;
      // Without a display the text follows the creation of the window directly, with no font or
      // colour call between them.
      if (!onDisplay) {
        const Calls printed = {"createWindow", "sDisplay Hi 0 0", "placeWindow AppBar", "timer off"};
        EXPECT_EQ(Calls(k.calls().begin(), k.calls().begin() + 4), printed) << label;
      }
    }
  }
}

// The INI colour is hexadecimal without a prefix: 00FFFFFF is 16777215. The option carries its own
// &H, and &H000000FF is 255.
TEST(FortuneCycleTest, ColoursReachTheWindowAsWritten) {
  KismoHarness k;
  k.writeIni("[Kismo]\nFortuneDir=/f\nBackColour=00FFFFFF\n");
  k.setArguments({u"-FC=&H000000FF", u"-FN=DejaVu Sans", u"-FS=9"});
  k.server().queue(u"x");
  EXPECT_EQ(k.runMain(), std::nullopt);
  // Starts at 1 to skip createWindow and takes the three calls that set up the look.
  EXPECT_EQ(Calls(k.calls().begin() + 1, k.calls().begin() + 4),
            (Calls{"setFont DejaVu Sans 9", "setTextColour 255", "setBackColour 16777215"}));
}

// 140 characters give 140 / 20 = 7, which is above 6 and is used. 10 characters give 0.5, which
// rounds to 0, so the minimum of 6 applies.
TEST(FortuneCycleTest, AutoExitCountsDownFromTheFortunesLength) {
  const struct {
    std::u16string autoExit;
    std::size_t length;
    Calls tail;
  } cases[] = {
      {u"-AE=1", 140, {"timer off", "lTimeToEnd 7", "timer on"}},
      {u"-AE=1", 10, {"timer off", "lTimeToEnd 6", "timer on"}},
      {u"-AE=0", 140, {"timer off"}},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    k.writeIni("[Kismo]\nFortuneDir=/f\n");
    k.environment.arguments = {c.autoExit};
    k.server().queue(std::u16string(c.length, u'x'));
    EXPECT_EQ(k.runMain(), std::nullopt);
    const auto place = std::find(k.calls().begin(), k.calls().end(), "placeWindow AppBar");
    // Takes what lies between the placement and the final processPendingEvents, which is the work
    // on the timer.
    EXPECT_EQ(Calls(place + 1, k.calls().end() - 1), c.tail);
  }
}

// The s suffix keeps the NUL bytes inside the literals. The 70000 characters exceed the 65536-byte
// read buffer, so the NUL after them is found in a later read. A heading that ends in a line end
// still gets its own CR LF, which leaves a blank line.
TEST(FortuneCycleTest, PrependFileHeadsTheSavedFortune) {
  const struct {
    const char* label;
    std::optional<std::string> prepend;  // nothing: no PrependFile key
    std::string expected;
  } cases[] = {
      {"no key", std::nullopt, "fortune\r\n"},
      {"empty file", "", "fortune\r\n"},
      {"up to the first NUL", "abcd\0efg\0h"s, "abcd\r\nfortune\r\n"},
      {"exactly 256 bytes", std::string(256, 'p'), std::string(256, 'p') + "\r\nfortune\r\n"},
      {"more than one read", std::string(70000, 'q') + "\0r"s, std::string(70000, 'q') + "\r\nfortune\r\n"},
      {"ending in a line end", "head\r\n", "head\r\n\r\nfortune\r\n"},
      {"UTF-8 kept", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9\r\nfortune\r\n"},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    std::string ini = "[Kismo]\nFortuneDir=/f\nShoKismo=1\n";
    if (c.prepend) ini += "PrependFile=" + k.dir.write("head.txt", *c.prepend) + "\n";
    k.writeIni(ini);
    k.server().queue(u"fortune");
    EXPECT_EQ(k.runMain(), 0) << c.label;
    EXPECT_EQ(k.lastFortune(), c.expected) << c.label;
  }
}

TEST(FortuneCycleTest, PrependNameThatIsNoOrdinaryFileAddsNothing) {
  for (const char* name : {"missing.txt", "folder", ""}) {
    KismoHarness k;
    // Writing a file below it makes "folder" exist as a directory.
    k.dir.write("folder/x", "");
    k.writeIni("[Kismo]\nFortuneDir=/f\nShoKismo=1\n");
    // The empty name is passed as a bare -PF=, not as a path built from it.
    k.setArguments({u"-PF=" + (*name ? k.path(name) : u"")});
    k.server().queue(u"fortune");
    EXPECT_EQ(k.runMain(), 0) << name;
    EXPECT_EQ(k.lastFortune(), "fortune\r\n");
  }
}

// Saving comes after the window is placed and before the timer is set, so the message box must
// stand between those calls and the countdown must still start.
TEST(FortuneCycleTest, SaveFailureShowsItsMessageAndTheCycleGoesOn) {
  const struct {
    const char* label;
    std::string iniLine;
    bool unreadablePrepend;
    std::string reason;
  } cases[] = {
      {"key present but empty", "SaveFortuneFile=\n", false, "Cannot create \"\": "},
      {"missing directory", "SaveFortuneFile=<dir>/none/last.txt\n", false, "Cannot create \"<dir>/none/last.txt\": "},
      {"a directory", "SaveFortuneFile=<dir>/folder\n", false, "Cannot create \"<dir>/folder\": "},
      {"unreadable prepend file", "PrependFile=<dir>/head.txt\n", true,
       "Cannot open \"<dir>/head.txt\": Permission denied"},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    const auto dir = k.dir.path().string();
    auto expand = [&](std::string text) {
      // Searches from the start again after each replacement, so every <dir> in the text is
      // replaced.
      for (auto at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>")) {
        text.replace(at, 5, dir);
      }
      return text;
    };
    k.dir.write("folder/x", "");
    k.dir.write("head.txt", "head");
    // The file exists but opening it fails, unlike a missing prepend file, which merely adds no
    // heading.
    if (c.unreadablePrepend) k.files.failOpening[k.path("head.txt")] = u"Permission denied";
    k.writeIni("[Kismo]\nFortuneDir=/f\nAutoExit=1\n" + expand(c.iniLine));
    k.dir.write("LastFort.txt", "old\r\n");
    k.server().queue(u"fortune");
    EXPECT_EQ(k.runMain(), std::nullopt) << c.label;
    ASSERT_EQ(k.messages().size(), 1u) << c.label;
    // Only the start is compared, because the system's own reason may follow it.
    EXPECT_EQ(k.messages()[0].rfind("An error occured in SaveFortune! " + expand(c.reason), 0), 0u)
        << k.messages()[0];
    const auto box = std::find(k.calls().begin(), k.calls().end(), "messageBox 16 " + k.messages()[0]);
    EXPECT_EQ(*(box - 1), "placeWindow AppBar");
    EXPECT_EQ(Calls(box + 1, box + 4), (Calls{"timer off", "lTimeToEnd 6", "timer on"}));
    // The first three cases name another target. In the last one the default file is the target,
    // and it must stay untouched when the heading cannot be read.
    EXPECT_EQ(k.lastFortune(), "old\r\n");
    EXPECT_EQ(pressKey(k), 1) << c.label;  // an error was shown during the run
  }
}

TEST(FortuneCycleTest, IniFileIsReadAgainAtEverySaveAndPlacement) {
  KismoHarness k;
  k.dir.write("head.txt", "head");
  k.writeIni("[Kismo]\nFortuneDir=/f\nSaveFortuneFile=" + k.dir.file("a.txt") + "\n");
  k.server().queue(u"first");
  k.server().queue(u"second");
  EXPECT_EQ(k.runMain(), std::nullopt);
  // All the values change between two fortunes. The save path, heading and position must be taken
  // up, while the new FortuneDir must not reach the server.
  k.writeIni("[Kismo]\nFortuneDir=/elsewhere\nShowPosition=Center\nPrependFile=" + k.dir.file("head.txt") +
             "\nSaveFortuneFile=" + k.dir.file("b.txt") + "\n");
  EXPECT_EQ(release(k, kRightButton), std::nullopt);
  EXPECT_EQ(k.readFile(k.dir.file("a.txt")), "first\r\n");
  EXPECT_EQ(k.readFile(k.dir.file("b.txt")), "head\r\nsecond\r\n");
  EXPECT_EQ(countOf(k.calls(), "placeWindow Center"), 1);
  EXPECT_EQ(k.cycle.settings().PrependFile, k.path("head.txt"));
  EXPECT_EQ(countOf(k.serverLog(), "sFortuneDir=/f"), 1);
}

TEST(FortuneCycleTest, IniFileIsReadOnceAtStartAndOnceAtEachFortune) {
  for (const bool hidden : {true, false}) {
    KismoHarness k;
    k.writeIni(std::string("[Kismo]\nFortuneDir=/f\nShoKismo=") + (hidden ? "1" : "0") + "\n");
    k.server().queue(u"first");
    k.server().queue(u"second");
    EXPECT_EQ(k.runMain(), hidden ? std::optional<int>(0) : std::nullopt);
    // One read at the start and one at the first fortune, in hidden mode too; the right click
    // below adds a third.
    EXPECT_EQ(k.files.use(k.path("kismo.ini")).opens, 2) << hidden;
    if (hidden) continue;
    EXPECT_EQ(release(k, kRightButton), std::nullopt);
    EXPECT_EQ(k.files.use(k.path("kismo.ini")).opens, 3);
  }
}

TEST(FortuneCycleTest, AKeyPressedDuringTheDrawEndsTheProgramWithoutShowingOrSaving) {
  KismoHarness k;
  k.writeIni("[Kismo]\nFortuneDir=/f\n");
  k.server().queue(u"first");
  k.server().queue(u"second");
  EXPECT_EQ(k.runMain(), std::nullopt);
  // The key arrives while the server is still drawing, so the program ends inside the draw, and
  // the cycle has to notice this when the draw returns.
  k.server().duringDraw = [&] { k.windows.window.sink->onCharacterKey(); };
  EXPECT_EQ(release(k, kRightButton), 0);
  EXPECT_EQ(k.lastFortune(), "first\r\n");
  EXPECT_EQ(countOf(k.calls(), "sDisplay second 3 4"), 0);
  EXPECT_EQ(pressKey(k), 0);  // a key after the end changes nothing
  // The right click destroyed the first window and the key during the draw the second; the later
  // key must not destroy anything again.
  EXPECT_EQ(countOf(k.calls(), "destroyWindow"), 2);
}

TEST(FortuneCycleTest, OptionsKeepTheIniFileOutOfSavesAndPlacements) {
  KismoHarness k;
  k.dir.write("head.txt", "head");
  k.writeIni("[Kismo]\nFortuneDir=/f\nShowPosition=Center\nPrependFile=" + k.dir.file("head.txt") +
             "\nSaveFortuneFile=" + k.dir.file("ini.txt") + "\n");
  // An empty -PF= still counts as given, so the heading named in the INI file is not used.
  k.setArguments({u"-SFF=" + k.path("option.txt"), u"-PF=", u"-SP=random"});
  k.server().queue(u"fortune");
  EXPECT_EQ(k.runMain(), std::nullopt);
  EXPECT_EQ(k.readFile(k.dir.file("option.txt")), "fortune\r\n");
  EXPECT_FALSE(k.exists(k.dir.file("ini.txt")));
  EXPECT_EQ(countOf(k.calls(), "placeWindow random"), 1);
}

// Files named but not there: the fortune is still drawn and saved, and one
// line on standard error says what was named and what was done instead.
TEST(FortuneCycleTest, WarnsOfFilesNamedButNotThere) {
  // The first case names files that exist and expects no warning. A warning repeats the setting as
  // the user gave it, either as the option or as the key with the INI path.
  const struct {
    std::string ini;
    std::vector<std::u16string> arguments;
    std::vector<std::string> warnings;
  } cases[] = {
      {"UseFortuneFile=work\nPrependFile={dir}/head.txt\n", {}, {}},
      {"", {u"-PF=/nonexistent"}, {"-PF=/nonexistent names no file; the fortune is saved without a heading."}},
      {"PrependFile={dir}\n", {},
       {"PrependFile={dir} in {ini} names no file; the fortune is saved without a heading."}},
      {"", {u"-UFF=nosuch"},
       {"-UFF=nosuch: there is no {dir}/nosuch.dat; fortunes are drawn from every database of the directory."}},
  };
  for (const auto& c : cases) {
    KismoHarness k;
    k.dir.write("head.txt", "head");
    k.dir.write("work.dat", "");
    k.writeIni(k.withPaths("[Kismo]\nFortuneDir={dir}\nShoKismo=1\n" + c.ini));
    k.environment.arguments = c.arguments;
    k.server().queue(u"fortune");
    EXPECT_EQ(k.runMain(), 0) << c.ini;
    std::vector<std::string> expected;
    for (const auto& warning : c.warnings) expected.push_back(k.withPaths(warning));
    EXPECT_EQ(k.warnings.lines, expected) << c.ini;
    // Checks only the end, because the first case saves a heading before the fortune.
    EXPECT_TRUE(k.lastFortune().ends_with("fortune\r\n"));
  }
}

TEST(FortuneCycleTest, PathSettingsExpandTheHomeFolder) {
  KismoHarness k;
  // HOME is set to a directory of its own before runMain, so the expanded paths can be told from
  // those of the harness.
  testing::ScopedEnvironment home("HOME", k.user.path().string());
  k.user.write("head.txt", "head");
  // Covers both forms, ~ and $HOME; the server must receive the expanded path as well.
  k.writeIni("[Kismo]\nFortuneDir=~/fortunes\nShoKismo=1\nSaveFortuneFile=~/saved.txt\nPrependFile=$HOME/head.txt\n");
  k.server().queue(u"fortune");
  EXPECT_EQ(k.runMain(), 0);
  EXPECT_EQ(countOf(k.serverLog(), "sFortuneDir=" + k.user.file("fortunes")), 1);
  EXPECT_EQ(k.readFile(k.user.file("saved.txt")), "head\r\nfortune\r\n");
  EXPECT_TRUE(k.warnings.lines.empty());
}

}  // namespace
}  // namespace kismo
