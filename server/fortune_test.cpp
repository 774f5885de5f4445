/*
 * These tests run Fortune against databases written to a temporary directory, with a fake
 * environment that can script the random numbers, counts directory listings and seedings, and runs
 * a hook when the object yields. A test writes properties, reads sFortune, and then checks the
 * text, iFortuneLen and LastError. The order of these reads matters, because reading LastError
 * empties it and a later successful draw clears an error nobody has read. The listing count shows
 * whether the catalogue was built again or reused.
 */
#include "server/fortune.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "common/path_separator.h"
#include "common/text.h"
#include "testing/fake_server_environment.h"
#include "testing/fortune_database.h"

namespace kismo {
namespace {

using testing::u16;
using testing::ScriptedRandom;

// Shifts ASCII letters by 13 places, so applying it twice gives the text back: 'n' is 13 places
// after 'a', and (13 + 13) % 26 = 0 makes it 'a'. The two ranges do not overlap, so a letter
// changed by the first test is not changed again by the second. Bytes of UTF-8 sequences fall
// outside both ranges and stay as they are.
std::string rot13(std::string text) {
  for (auto& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>('a' + (c - 'a' + 13) % 26);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + 13) % 26);
  }
  return text;
}

// Member order matters: fortune is built from fake.environment(), so fake has to be declared
// before it. Destruction runs the other way round, so the object goes before its environment and
// its directory. The directory is set in the constructor body, once all three members exist.
struct FortuneFixture {
  FortuneFixture() { fortune.put_sFortuneDir(u16(dir.path().string())); }

  std::u16string draw() { return fortune.get_sFortune(); }

  testing::TempDir dir;
  testing::FakeEnvironment fake;
  Fortune fortune{fake.environment()};
};

// Fortunes as a database stores them, and as sFortune gives them back: tabs
// widened to eight spaces, every line feed made CR LF (a CR before it stays),
// the line feed before the delimiter line dropped, bytes that are no UTF-8
// read as Windows-1252.
const struct SampleFortune {
  std::string stored;
  std::u16string shown;
} kSampleFortunes[] = {
    {"A short one.", u"A short one."},
    {"Two\tcolumns\tand\na second line", u"Two        columns        and\r\na second line"},
    {"\nStarts with an empty line", u"\r\nStarts with an empty line"},
    {"Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, caf\xE9 in Latin-1", u"Gr\u00FC\u00DFe aus K\u00F6ln, caf\u00E9 in Latin-1"},
    {"Ends with a blank line\n", u"Ends with a blank line\r\n"},
    {"Mixed CR LF\r\nline ends\r", u"Mixed CR LF\r\r\nline ends\r"},
    {"100% sure: 50 % of the time", u"100% sure: 50 % of the time"},
};

// Uses no fixture, so that no property has been written and no draw made before the two reads.
TEST(Fortune, NewObjectHasNoLengthAndNoError) {
  testing::FakeEnvironment fake;
  Fortune fortune(fake.environment());
  EXPECT_EQ(fortune.get_iFortuneLen(), 0);
  EXPECT_EQ(fortune.get_LastError(), u"");
}

TEST(Fortune, EveryFortuneNumberOfAStrfileDatabaseComesBackNormalised) {
  const struct {
    const char* what;
    testing::DatabaseOptions options;
  } cases[] = {{"plain", {}}, {"other delimiter", {'@', false}}, {"rotated", {'%', true}}};
  for (const auto& c : cases) {
    FortuneFixture fixture;
    std::vector<std::string> stored;
    for (const auto& sample : kSampleFortunes) {
      // The sample is rotated before it is stored, so the draw has to decode it to arrive at the
      // same shown text as in the plain case.
      stored.push_back(c.options.rotated ? rot13(sample.stored) : sample.stored);
    }
    testing::makeDatabase(fixture.dir, "sample", stored, c.options);
    const auto count = static_cast<std::int64_t>(stored.size());
    for (std::int64_t n = 1; n <= count; ++n) {
      // Scripts the random number for one draw so that it lands on fortune n of count. Fortunes
      // are numbered from 1, hence the n - 1 when the sample is looked up.
      fixture.fake.random.script({ScriptedRandom::pointingAt(n, count)});
      const std::u16string& expected = kSampleFortunes[n - 1].shown;
      EXPECT_EQ(fixture.draw(), expected) << c.what << " #" << n;
      // The length counts UTF-16 units of the shown text, not stored bytes: "Ends with a blank
      // line\n" is 23 bytes in the database but 24 units once its line feed has become CR LF.
      EXPECT_EQ(fixture.fortune.get_iFortuneLen(), static_cast<std::int16_t>(expected.size())) << c.what;
      EXPECT_EQ(fixture.fortune.get_LastError(), u"") << c.what;
    }
  }
}

// The text stops after "lines\n" with no closing delimiter line. The last line feed is dropped all
// the same, as it would be in front of a delimiter, while the one inside the fortune becomes CR
// LF.
TEST(Fortune, TextWithoutAFinalDelimiterLineEndsWithItsLastFortune) {
  FortuneFixture fixture;
  const auto path = fixture.dir.write("open-ended", "first\n%\nlast\nlines\n");
  testing::writeIndexBeside(path);
  fixture.fake.random.script({ScriptedRandom::pointingAt(2, 2)});
  EXPECT_EQ(fixture.draw(), u"last\r\nlines");
}

// Draws many fortunes with a fixed seed and compares how often each comes
// up with the even spread over the fortunes that fit (chi-square).
TEST(Fortune, DrawsEveryFittingFortuneWithTheSameChance) {
  // At 200 characters this is above the default limit of 160, so a preference for short fortunes
  // rejects it. The letter appended in two of the three uses keeps the stored texts distinct.
  const std::string longOne(200, 'L');
  const struct {
    const char* what;
    std::vector<std::string> a, b;
    const char16_t* preference;
    std::size_t fitting;
    double critical;  // chi-square at p = 0.001 for fitting - 1 degrees of freedom
  } cases[] = {
      {"weighted by database size", {"a1", "a2", "a3"}, {"b1", "b2", "b3", "b4", "b5"}, u"", 8, 24.32},
      {"rejected fortunes give way evenly", {"a1", longOne + "a", "a3"}, {"b1", longOne + "b", "b3", "b4", longOne},
       u"SHORT", 5, 18.47},
  };
  for (const auto& c : cases) {
    FortuneFixture fixture;
    testing::makeDatabase(fixture.dir, "a", c.a);
    testing::makeDatabase(fixture.dir, "b", c.b);
    fixture.fortune.put_sPreferedLength(c.preference);
    const int draws = 8000;
    std::map<std::u16string, int> seen;
    // Counts by text, which works because the fitting fortunes all differ. A failed draw would add
    // an empty text as an extra key.
    for (int i = 0; i < draws; ++i) ++seen[fixture.draw()];
    // The sum below runs only over texts that were seen, so a fortune that never came up would add
    // no term to it. This check catches that case.
    EXPECT_EQ(seen.size(), c.fitting) << c.what;
    const double expected = static_cast<double>(draws) / static_cast<double>(c.fitting);
    double chiSquare = 0;
    for (const auto& [text, count] : seen) {
      EXPECT_LT(text.size(), 160u) << c.what;
      chiSquare += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chiSquare, c.critical) << c.what;
  }
}

// Two draws share one listing and one seeding. After that, each property write must cost exactly
// one new build at the next read.
TEST(Fortune, CatalogueIsBuiltOnceUntilAPropertyIsWritten) {
  FortuneFixture fixture;
  testing::makeDatabase(fixture.dir, "db", {"one", "two"});
  EXPECT_FALSE(fixture.draw().empty());
  EXPECT_FALSE(fixture.draw().empty());
  EXPECT_EQ(fixture.fake.files.listings, 1);
  EXPECT_EQ(fixture.fake.random.seedings, 1);

  // The directory written is the one already set, and 160 is already the default limit, so a write
  // leads to a new build even when the value stays the same.
  const std::vector<std::function<void(Fortune&)>> writes = {
      [&](Fortune& f) { f.put_sFortuneDir(u16(fixture.dir.path().string())); },
      [](Fortune& f) { f.put_sUseFortuneFile(u""); },
      [](Fortune& f) { f.put_sPreferedLength(u""); },
      [](Fortune& f) { EXPECT_TRUE(f.put_iLimitLength(160)); },
  };
  for (std::size_t i = 0; i < writes.size(); ++i) {
    writes[i](fixture.fortune);
    EXPECT_FALSE(fixture.draw().empty());
    // One build came before the loop and one follows each write, so after write i, counted from 0,
    // the total is i + 2.
    EXPECT_EQ(fixture.fake.files.listings, static_cast<int>(i) + 2);
    EXPECT_EQ(fixture.fake.random.seedings, static_cast<int>(i) + 2);
  }
}

TEST(Fortune, LimitThatOverflowsChangesNothing) {
  FortuneFixture fixture;
  testing::makeDatabase(fixture.dir, "db", {std::string(20, 'x')});
  fixture.fortune.put_sPreferedLength(u"short");
  EXPECT_TRUE(fixture.fortune.put_iLimitLength(30));
  // This draw builds the catalogue before the overflowing write, so that the listing count can
  // show that the refused write did not discard it.
  EXPECT_EQ(fixture.draw().size(), 20u);
  EXPECT_FALSE(fixture.fortune.put_iLimitLength(32768));
  EXPECT_EQ(fixture.draw().size(), 20u);  // still the window (0, 30), and no new build
  EXPECT_EQ(fixture.fake.files.listings, 1);
  EXPECT_TRUE(fixture.fortune.put_iLimitLength(5));  // 12: the fortune no longer fits
  EXPECT_EQ(fixture.draw(), u"");
  EXPECT_EQ(fixture.fortune.get_LastError(), u"ZELNOR: No fortunes of specified size can be found!");
}

// A failed build is not kept: each read of sFortune seeds and tries again. Reading iFortuneLen
// starts no build, as the seeding count still equals the number of draws after it.
TEST(Fortune, FailedBuildIsRetriedAtEveryRead) {
  FortuneFixture fixture;
  // The directory was set without a separator at its end, but the message shows it with one.
  const auto message = u"ZELNOR: No fortune data files found in " + u16(fixture.dir.path().string()) + kDirectorySeparator;
  for (int read = 1; read <= 3; ++read) {
    EXPECT_EQ(fixture.draw(), u"");
    EXPECT_EQ(fixture.fortune.get_iFortuneLen(), 0);
    EXPECT_EQ(fixture.fake.random.seedings, read);
    EXPECT_EQ(fixture.fortune.get_LastError(), message);
    // The first read of LastError took the message, so the second finds nothing.
    EXPECT_EQ(fixture.fortune.get_LastError(), u"");
  }
  // No property is written here; the next draw finds the new database simply because the earlier
  // builds failed.
  testing::makeDatabase(fixture.dir, "db", {"now there is one"});
  EXPECT_EQ(fixture.draw(), u"now there is one");
}

TEST(Fortune, SuccessClearsAnUnreadErrorAndFailureZeroesTheLength) {
  FortuneFixture fixture;
  // The two tabs are 2 characters as stored but 16 as shown. Under the limit of 12 set below, the
  // fortune is rejected for its shown length, as is the one of 57.
  testing::makeDatabase(fixture.dir, "db", {std::string(57, 'x'), "\t\t"});
  // Naming a file that does not exist does not stop the draw, which still picks from both fortunes
  // in "db" and leaves no error behind.
  fixture.fortune.put_sUseFortuneFile(u"missing");
  fixture.fake.random.script({ScriptedRandom::pointingAt(1, 2)});
  EXPECT_EQ(fixture.draw().size(), 57u);
  EXPECT_EQ(fixture.fortune.get_iFortuneLen(), 57);
  EXPECT_EQ(fixture.fortune.get_LastError(), u"");

  // Both fortunes are read and rejected before the draw gives up.
  fixture.fortune.put_sPreferedLength(u"SHORT");
  fixture.fortune.put_iLimitLength(12);
  EXPECT_EQ(fixture.draw(), u"");
  // The length had been 57 after the draw before, so a failed draw resets it instead of leaving
  // the old value.
  EXPECT_EQ(fixture.fortune.get_iFortuneLen(), 0);
  EXPECT_EQ(fixture.fortune.get_LastError(), u"ZELNOR: No fortunes of specified size can be found!");
}

// The catalogue built by the first draw still lists "gone" after its text is deleted. A draw that
// picks it fails with an error and does not move on to "kept", and the failure leads to no new
// build, so the listing count stays at 1.
TEST(Fortune, TextFileDeletedAfterTheBuildFailsOnlyTheDrawsThatPickIt) {
  FortuneFixture fixture;
  const auto gone = testing::makeDatabase(fixture.dir, "gone", {"g"});
  testing::makeDatabase(fixture.dir, "kept", {"k"});
  EXPECT_FALSE(fixture.draw().empty());
  std::filesystem::remove(gone);
  int failures = 0;
  for (int i = 0; i < 50; ++i) {
    const auto text = fixture.draw();
    if (text.empty()) {
      ++failures;
      // LastError has to be read inside the loop, since the next successful draw would clear it.
      EXPECT_EQ(fixture.fortune.get_LastError(), u"ZELNOR: Fortune file " + u16(gone) +
                                                      u" does not exist!\r\nFix it, or remove the data file (" +
                                                      u16(gone) + u".dat).");
    } else {
      EXPECT_EQ(text, u"k");
    }
  }
  // Each database holds one fortune, so about half of the 50 draws should fail. With even chances,
  // all of them falling on the same side has a probability of 2 in 2^50.
  EXPECT_GT(failures, 0);
  EXPECT_LT(failures, 50);
  EXPECT_EQ(fixture.fake.files.listings, 1);
}

// The hook runs in the middle of the outer draw and reads the same object again. The inner read
// gets an empty text and an error of its own, and the outer draw must still finish with its text,
// its length of 8 and no error.
TEST(Fortune, NestedReadDuringTheYieldIsRefused) {
  FortuneFixture fixture;
  testing::makeDatabase(fixture.dir, "db", {"only one"});
  std::u16string nested;
  std::u16string nestedError;
  fixture.fake.events.onYield = [&] {
    nested = fixture.fortune.get_sFortune();
    nestedError = fixture.fortune.get_LastError();
  };
  EXPECT_EQ(fixture.draw(), u"only one");
  EXPECT_EQ(nested, u"");
  EXPECT_TRUE(nestedError.starts_with(u"ZELNOR: ")) << encodeUtf8(nestedError);
  EXPECT_EQ(fixture.fortune.get_iFortuneLen(), 8);
  EXPECT_EQ(fixture.fortune.get_LastError(), u"");
}

// The directory changes while the first draw is building its catalogue. That draw finishes with
// the directory it started with, and the write is not lost: the second read builds from the new
// one.
TEST(Fortune, SettingsWrittenDuringABuildAreUsedByTheNextRead) {
  FortuneFixture fixture;
  testing::TempDir other;
  testing::makeDatabase(fixture.dir, "first", {"from the first directory"});
  testing::makeDatabase(other, "second", {"from the second directory"});
  fixture.fake.events.onYield = [&] {
    fixture.fake.events.onYield = nullptr;
    fixture.fortune.put_sFortuneDir(u16(other.path().string()));
  };
  EXPECT_EQ(fixture.draw(), u"from the first directory");
  EXPECT_EQ(fixture.draw(), u"from the second directory");
}

TEST(Fortune, NoDescriptorIsLeftOpenOnAnyPath) {
#ifdef _WIN32
  GTEST_SKIP() << "descriptors are counted in /proc";
#endif
  FortuneFixture fixture;
  testing::makeDatabase(fixture.dir, "a", {"one", "two", "three"});
  testing::makeDatabase(fixture.dir, "b", {"four", "five"});
  const auto negative = testing::makeDatabase(fixture.dir, "negative", {"six"});
  // Sets the sign bit in the first offset entry, so fortuneOffsetForDraw returns nothing and
  // drawing this fortune fails before its text can be used.
  testing::patchFile(negative + ".dat", testing::kTableAt, testing::netLong(-1));
  const auto directory = testing::makeDatabase(fixture.dir, "directory", {"seven"});
  // Taken before the first draw, so descriptors left open by the catalogue build would count too.
  const int before = testing::openDescriptorCount();

  int fortunes = 0;
  for (int i = 0; i < 100000; ++i) fortunes += fixture.draw().empty() ? 0 : 1;
  // Six of the seven fortunes can be read, so about 85,700 successes are expected. The low bound
  // only makes sure that the successful path ran often, next to the failing one.
  EXPECT_GT(fortunes, 50000);
  std::filesystem::remove(directory);
  std::filesystem::create_directory(directory);  // its text is now unreadable
  // Results are ignored here and in the last loop, because both successes and failures are
  // expected and only the descriptor count matters.
  for (int i = 0; i < 1000; ++i) fixture.draw();
  std::filesystem::remove(directory);  // its text is now missing
  std::filesystem::remove(negative + ".dat");  // its offset now reads as 0
  for (int i = 0; i < 1000; ++i) fixture.draw();

  EXPECT_EQ(testing::openDescriptorCount(), before);
}

}  // namespace
}  // namespace kismo
