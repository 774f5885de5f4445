/*
 * Tests the draw at two levels: single picks over records that only carry counts, and whole draws
 * over small databases on disk. Scripted random values steer a pick to a chosen number, while
 * counters for opened files and yields show how much work a draw did. The fixture owns everything
 * a draw refers to, so results are read from it afterwards. Where a test damages a file, it first
 * reads the header, so that the failure arises in the draw itself.
 */
#include "server/fortune_draw.h"

#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "server/index_file.h"
#include "testing/fake_server_environment.h"
#include "testing/fortune_database.h"

namespace kismo {
namespace {

using testing::u16;

// A catalogue entry that only counts fortunes; the pick opens no file.
FortuneFileRec counted(std::u16string name, std::int32_t count) {
  FortuneFileRec rec{name + u".dat", name};
  rec.lNumStr = count;
  return rec;
}

FortuneFileRec indexed(const std::string& textPath) {
  FortuneFileRec rec{u16(textPath) + u".dat", u16(textPath)};
  // The header is read through the system's files, not the fixture's, so it does not add to the
  // opens a test counts.
  EXPECT_TRUE(bReadDatHeader(systemFileSystem(), rec)) << textPath;
  return rec;
}

struct DrawFixture {
  explicit DrawFixture(std::vector<FortuneFileRec> records, LengthWindow window = {})
      : catalogue(std::move(records)), window(window) {}

  // The draw keeps references to the fixture's catalogue, length and error, so the fixture must
  // outlive it. Each call starts a new draw with no number ruled out.
  FortuneDraw draw() { return FortuneDraw(catalogue, window, fake.environment(), iLastLen, sLastError); }

  std::vector<FortuneFileRec> catalogue;
  LengthWindow window;
  testing::FakeEnvironment fake;
  std::int16_t iLastLen = 0;
  std::u16string sLastError;
};

TEST(FortuneDraw, PickWalksTheCountsInCatalogueOrder) {
  const struct {
    std::int64_t c;
    const char16_t* database;
    std::int32_t n;
  } cases[] = {{1, u"A", 1}, {3, u"A", 3}, {4, u"B", 1}, {8, u"B", 5}};
  // The counts 3 and 5 make a total of 8. Number 3 is the last fortune of A and 4 the first of B,
  // while 8 less A's 3 is fortune 5 of B.
  for (const auto& c : cases) {
    DrawFixture fixture({counted(u"A", 3), counted(u"B", 5)});
    fixture.fake.random.script({testing::ScriptedRandom::pointingAt(c.c, 8)});
    auto draw = fixture.draw();
    LuckyPick pick;
    ASSERT_TRUE(draw.bGetLuckyFile(pick)) << c.c;
    EXPECT_EQ(pick.rec->sTextFile, c.database) << c.c;
    EXPECT_EQ(pick.n, c.n) << c.c;
  }
}

TEST(FortuneDraw, NumbersAbove32767OverflowAndLaterPicksStayReachable) {
  DrawFixture fixture({counted(u"A", 30000), counted(u"B", 10000)});
  // First 0.99 × 40000 gives number 39601, which is above 32767 and overflows. The next pick uses
  // the reduced range: 0.9999 × 32767 is about 32763.7, so the number is 32764, and less A's 30000
  // that is fortune 2764 of B.
  fixture.fake.random.script({0.99, 0.9999});
  auto draw = fixture.draw();
  LuckyPick pick;
  EXPECT_FALSE(draw.bGetLuckyFile(pick));
  EXPECT_EQ(fixture.sLastError, u"ZELNOR: An error occured in bGetLuckyFile! Overflow");
  ASSERT_TRUE(draw.bGetLuckyFile(pick));
  EXPECT_EQ(pick.rec->sTextFile, u"B");
  EXPECT_EQ(pick.n, 2764);
  // Once an overflow was seen, every pick lands on one of the first 32767
  // fortunes: all of A and B's first 2767, each numbered by its place.
  std::set<std::u16string> reached;
  // B holds 2767 of the 32767 reachable numbers, about 8 in 100, so 20000 even picks are plenty to
  // reach both databases.
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(draw.bGetLuckyFile(pick)) << i;
    const bool inB = pick.rec->sTextFile == u"B";
    EXPECT_GE(pick.n, 1);
    EXPECT_LE(pick.n, inB ? 2767 : 30000);
    EXPECT_EQ(pick.number, (inB ? 30000 : 0) + pick.n);
    reached.insert(pick.rec->sTextFile);
  }
  EXPECT_EQ(reached, (std::set<std::u16string>{u"A", u"B"}));
}

TEST(FortuneDraw, CountsThatCanNeverGiveAFortuneEndTheDrawAtOnce) {
  const struct {
    const char* what;
    std::vector<FortuneFileRec> catalogue;
    std::u16string error;
  } cases[] = {
      {"no fortunes", {counted(u"A", 0)}, u"ZELNOR: The fortune data files hold no fortunes to draw!"},
      {"negative total", {counted(u"A", 2), counted(u"B", -3)},
       u"ZELNOR: The fortune data files hold no fortunes to draw!"},
      {"total beyond a Long", {counted(u"A", 2147483647), counted(u"B", 1)},
       u"ZELNOR: An error occured in bGetLuckyFile! Overflow"},
  };
  for (const auto& c : cases) {
    DrawFixture fixture(c.catalogue);
    std::u16string text;
    EXPECT_FALSE(fixture.draw().bGetFortune(text)) << c.what;
    EXPECT_EQ(fixture.sLastError, c.error) << c.what;
    // No yield means the totals were refused before the first pass began.
    EXPECT_EQ(fixture.fake.events.yields, 0) << c.what;
  }
}

TEST(FortuneDraw, NumbersWhoseWalkOverflowsAreRuledOut) {
  // A negative count pushes every number of this total above 32767.
  DrawFixture fixture({counted(u"A", -40000), counted(u"B", 40010)});
  std::u16string text;
  // The total is 10, so the numbers are 1 to 10. Number 1 becomes 40001 after A's count is
  // subtracted, and the other nine end above 32767 too. Once all ten are ruled out the draw stops,
  // and as nothing was rejected for length, the overflow message remains.
  EXPECT_FALSE(fixture.draw().bGetFortune(text));
  EXPECT_EQ(fixture.sLastError, u"ZELNOR: An error occured in bGetLuckyFile! Overflow");
  EXPECT_EQ(fixture.fake.files.totalOpens(), 0);
}

TEST(FortuneDraw, HugeHostileCountStillDrawsFromTheRealFortunes) {
  testing::TempDir dir;
  const auto path = testing::makeDatabase(dir, "huge", {"first", "second", "third"});
  // The count must be patched before indexed() reads the header, or the record would still say 3.
  // The offset table is left as it was, so nearly all numbers lie beyond its three fortunes.
  testing::patchFile(path + ".dat", testing::kNumStrAt, testing::netLong(2147483647));
  DrawFixture fixture({indexed(path)});
  std::u16string text;
  ASSERT_TRUE(fixture.draw().bGetFortune(text)) << std::string(fixture.sLastError.begin(), fixture.sLastError.end());
  EXPECT_TRUE(text == u"first" || text == u"second" || text == u"third");
}

TEST(FortuneDraw, GivesUpOnceEveryReachableFortuneWasReadAndRejected) {
  // Two TABs are 16 characters once expanded, too long for a window below
  // 12, although the index records 3 bytes.
  testing::TempDir dir;
  // There are exactly as many fortunes as reachable numbers, so no pick overflows and every
  // fortune has to be tried.
  const auto path = testing::makeDatabase(dir, "tabs", std::vector<std::string>(32767, "\t\t"));
  DrawFixture fixture({indexed(path)}, LengthWindow{0, 12});
  std::u16string text;
  EXPECT_FALSE(fixture.draw().bGetFortune(text));
  EXPECT_EQ(fixture.sLastError, u"ZELNOR: No fortunes of specified size can be found!");
  // One open and one yield per fortune show that repeated picks of a rejected number cost neither,
  // however often they occur near the end.
  EXPECT_EQ(fixture.fake.files.use(u16(path)).opens, 32767);
  EXPECT_EQ(fixture.fake.events.yields, 32767);
  EXPECT_EQ(fixture.iLastLen, 16);
}

TEST(FortuneDraw, LengthWindowBoundsAreInclusiveBelowAndExclusiveAbove) {
  testing::TempDir dir;
  const auto path = testing::makeDatabase(dir, "edges", {std::string(159, 'a'), std::string(160, 'b')});
  const struct {
    LengthWindow window;
    std::int64_t firstPick;
    std::int16_t length;
  } cases[] = {{{0, 160}, 2, 159}, {{160, 32767}, 1, 160}};
  for (const auto& c : cases) {
    DrawFixture fixture({indexed(path)}, c.window);
    // The script picks the fortune outside the window twice and then the other one; with two
    // fortunes, 3 - firstPick is the other number. For the window {0, 160} the picks are 2, 2, 1:
    // the text of 160 is rejected and the one of 159 accepted.
    fixture.fake.random.script({testing::ScriptedRandom::pointingAt(c.firstPick, 2),
                                testing::ScriptedRandom::pointingAt(c.firstPick, 2),
                                testing::ScriptedRandom::pointingAt(3 - c.firstPick, 2)});
    std::u16string text;
    ASSERT_TRUE(fixture.draw().bGetFortune(text));
    EXPECT_EQ(fixture.iLastLen, c.length);
    EXPECT_EQ(text.size(), static_cast<std::size_t>(c.length));
    // The rejected fortune was read once; picking it again read nothing
    // and made no pass of its own.
    EXPECT_EQ(fixture.fake.files.use(u16(path)).opens, 2);
    EXPECT_EQ(fixture.fake.events.yields, 2);
  }
}

TEST(FortuneDraw, BrokenFilesEndTheDrawWithTheirMessage) {
  testing::TempDir dir;
  const auto path = testing::makeDatabase(dir, "db", {"one", "two"});
  const auto text16 = u16(path);
  const struct {
    const char* what;
    std::function<void(testing::CountingFileSystem&)> breakIt;
    std::u16string error;
  } cases[] = {
      {"text file missing", [&](auto&) { std::filesystem::rename(path, path + ".gone"); },
       u"ZELNOR: Fortune file " + text16 + u" does not exist!\r\nFix it, or remove the data file (" + text16 +
           u".dat)."},
      {"text file cannot be opened",
       [&](auto& files) { files.failOpening[text16] = u"Permission denied"; },
       u"ZELNOR: An error occured in bGetFortune! " + text16 + u": Permission denied"},
      {"negative offset", [&](auto&) { testing::patchFile(path + ".dat", testing::kTableAt, testing::netLong(-5)); },
       u"ZELNOR: An error occured in bGetFortune! Cannot read " + text16 + u".dat: the offset of fortune 1 is negative"},
      {"offset 80 00 00 00, which sign and magnitude read as 0",
       [&](auto&) { testing::patchFile(path + ".dat", testing::kTableAt, std::string("\x80\0\0\0", 4)); },
       u"ZELNOR: An error occured in bGetFortune! Cannot read " + text16 + u".dat: the offset of fortune 1 is negative"},
  };
  // Two cases overwrite the first offset in the index, so its bytes are kept to restore it after
  // each case.
  const auto pristineIndex = testing::readFile(path + ".dat");
  for (const auto& c : cases) {
    DrawFixture fixture({indexed(path)});
    // The damage comes after indexed() has read the header, so the record itself is good in every
    // case.
    c.breakIt(fixture.fake.files);
    // An r of 0.0 gives number 1, whose offset is the first table entry, the one that the cases
    // patch. The bytes 80 00 00 00 are -2147483648 in two's complement, hence negative.
    fixture.fake.random.script({0.0});
    std::u16string text;
    EXPECT_FALSE(fixture.draw().bGetFortune(text)) << c.what;
    EXPECT_EQ(fixture.sLastError, c.error) << c.what;
    // A single yield shows that a broken file ends the draw in its first pass and is not passed
    // over for another fortune.
    EXPECT_EQ(fixture.fake.events.yields, 1) << c.what;
    if (std::filesystem::exists(path + ".gone")) std::filesystem::rename(path + ".gone", path);
    dir.write("db.dat", pristineIndex);
  }
}

TEST(FortuneDraw, MissingIndexFileGivesTheFirstFortuneOfTheText) {
  testing::TempDir dir;
  const auto path = testing::makeDatabase(dir, "db", {"one", "two", "three"});
  DrawFixture fixture({indexed(path)});
  std::filesystem::remove(path + ".dat");
  fixture.fake.random.script({testing::ScriptedRandom::pointingAt(3, 3)});
  std::u16string text;
  ASSERT_TRUE(fixture.draw().bGetFortune(text));
  // The pick was fortune 3, but with the index gone its offset cannot be looked up, and reading
  // starts at 0. The record still held the count of 3, so the pick itself worked.
  EXPECT_EQ(text, u"one");
}

}  // namespace
}  // namespace kismo
