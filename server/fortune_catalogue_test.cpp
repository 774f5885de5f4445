/*
 * Checks which databases bGetFortuneFiles keeps and which error it gives when it keeps none, using
 * index files written to temporary directories. The helpers write headers with chosen lengths and
 * version, run a build, and reduce the records to bare names that a table can compare. The tests
 * then go from the form of the working path through the directory scan and its yields to a
 * database named by the client and the fallback to the scan.
 */
#include "server/fortune_catalogue.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "common/path_separator.h"
#include "testing/fake_server_environment.h"
#include "testing/fortune_database.h"

namespace kismo {
namespace {

using testing::netLong;
using testing::u16;

// An index file with the given recorded lengths; the build opens no text file.
void writeIndex(const testing::TempDir& dir, const std::string& name, std::int32_t longest, std::int32_t shortest,
                std::int32_t version = 1) {
  // The fields are version, fortune count, longest, shortest and flags, then the delimiter padded
  // to four bytes. The count says 4 but no offset table follows, since these tests need nothing
  // beyond the header.
  dir.write(name, netLong(version) + netLong(4) + netLong(longest) + netLong(shortest) + netLong(0) + "%   ");
}

struct Built {
  bool ok = false;
  std::vector<std::u16string> indexNames;  // sorted, without the directory
  std::u16string error;
};

Built build(testing::FakeEnvironment& fake, const CatalogueRequest& request) {
  Built built;
  // The stale record checks that the build empties the vector: left in place, it would show up as
  // an extra name or make substr below throw.
  std::vector<FortuneFileRec> catalogue{FortuneFileRec{u"stale.dat", u"stale"}};
  built.ok = bGetFortuneFiles(request, fake.files, fake.events, catalogue, built.error);
  for (const auto& rec : catalogue) {
    EXPECT_EQ(rec.sDatFile, rec.sTextFile + u".dat");
    built.indexNames.push_back(rec.sDatFile.substr(workingPath(request.sDir).size()));
  }
  // Sorting keeps the expected lists independent of the order in which the directory is listed.
  std::sort(built.indexNames.begin(), built.indexNames.end());
  return built;
}

constexpr LengthWindow kAny{0, 32767};
// The upper bound is exclusive, so a length of 160 lies in kLong and not in kShort.
constexpr LengthWindow kLong{160, 32767};
constexpr LengthWindow kShort{0, 160};

TEST(FortuneCatalogue, WorkingPathEndsInOneSeparator) {
  const std::u16string separator(1, kDirectorySeparator);
  EXPECT_EQ(workingPath(u"/usr/share/fortunes"), u"/usr/share/fortunes" + separator);
  EXPECT_EQ(workingPath(u"/usr/share/fortunes" + separator), u"/usr/share/fortunes" + separator);
  EXPECT_EQ(workingPath(u""), separator);
}

TEST(FortuneCatalogue, DirectoryScanKeepsUsableDatabasesThatMeetTheWindow) {
  // In the case that mixes both rejections, a.dat fails because its shortest, 200, is not below
  // 160, and b.dat fails on its version; the size message is the one reported.
  const struct {
    const char* what;
    std::function<void(const testing::TempDir&)> setUp;
    LengthWindow window;
    std::vector<std::u16string> accepted;
    const char16_t* error;  // nullptr: accepted; empty: the no-data-files message
  } cases[] = {
      {"empty directory", [](auto&) {}, kAny, {}, u""},
      {"no index files", [](auto& d) { d.write("fortunes", "a\n%\n"); }, kAny, {}, u""},
      {"only other versions", [](auto& d) { writeIndex(d, "a.dat", 50, 5, 2); writeIndex(d, "b.dat", 50, 5, 0); },
       kAny, {}, u""},
      {"both miss the window", [](auto& d) { writeIndex(d, "a.dat", 100, 5); writeIndex(d, "b.dat", 159, 5); },
       kLong, {}, u"ZELNOR: No fortunes of specified size can be found!"},
      {"size rejection wins over an unusable header",
       [](auto& d) { writeIndex(d, "a.dat", 900, 200); writeIndex(d, "b.dat", 50, 5, 2); }, kShort, {},
       u"ZELNOR: No fortunes of specified size can be found!"},
      {"unusable headers are dropped",
       [](auto& d) { writeIndex(d, "a.dat", 50, 5); writeIndex(d, "b.dat", 50, 5, 2); d.write("c.dat", "\0\0"); },
       kAny, {u"a.dat"}, nullptr},
      {"bounds of the recorded lengths",
       [](auto& d) {
         // A database fits kLong when its longest is at least 160 and its shortest is below 32767.
         // So a longest of 160 passes and 159 fails, while a shortest of 32766 passes and 32767
         // fails.
         writeIndex(d, "longest-at-min.dat", 160, 5);
         writeIndex(d, "longest-below-min.dat", 159, 5);
         writeIndex(d, "shortest-at-max.dat", 40000, 32767);
         writeIndex(d, "shortest-below-max.dat", 40000, 32766);
       },
       kLong, {u"longest-at-min.dat", u"shortest-below-max.dat"}, nullptr},
      {"hidden and differently cased names are not listed",
       [](auto& d) { writeIndex(d, ".a.dat", 50, 5); writeIndex(d, "b.DAT", 50, 5); writeIndex(d, "c.dat", 50, 5); },
       kAny, {u"c.dat"}, nullptr},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    c.setUp(dir);
    testing::FakeEnvironment fake;
    const auto built = build(fake, {u16(dir.path().string()), u"", c.window});
    EXPECT_EQ(built.ok, c.error == nullptr) << c.what;
    EXPECT_EQ(built.indexNames, c.accepted) << c.what;
    // The message contains the temporary path, which is not known when the table is written, so it
    // is put together here.
    if (c.error && std::u16string_view(c.error).empty()) {
      EXPECT_EQ(built.error, u"ZELNOR: No fortune data files found in " + u16(dir.path().string()) + kDirectorySeparator) << c.what;
    } else if (c.error) {
      EXPECT_EQ(built.error, c.error) << c.what;
    }
  }
}

TEST(FortuneCatalogue, ScanYieldsOncePerListedName) {
  testing::TempDir dir;
  for (const char* name : {"a.dat", "b.dat", "c.dat"}) writeIndex(dir, name, 50, 5);
  testing::FakeEnvironment fake;
  EXPECT_TRUE(build(fake, {u16(dir.path().string()) + u"/", u"", kAny}).ok);
  EXPECT_EQ(fake.events.yields, 3);
}

TEST(FortuneCatalogue, UnlistableDirectoryIsAnError) {
  testing::TempDir dir;
  testing::FakeEnvironment fake;
  const auto missing = u16(dir.file("missing"));
  const auto built = build(fake, {missing, u"", kAny});
  EXPECT_FALSE(built.ok);
  EXPECT_TRUE(built.indexNames.empty());
  std::u16string reason;
  // The wording of the reason depends on the platform, so it is taken from listing the same
  // missing path directly. The path appears in the message as written, with no separator added.
  EXPECT_FALSE(systemFileSystem().listFiles(missing, u".dat", reason));
  EXPECT_EQ(built.error, u"ZELNOR: An error occured in bGetFortuneFiles! " + missing + u": " + reason);
}

TEST(FortuneCatalogue, NamedDatabaseIsUsedAloneOrTheDirectoryInstead) {
  // A readable named database settles the result alone, even when it misses the window: long has a
  // shortest of 300 against a bound of 160 and fails without a scan. The name short.dat counts as
  // missing, because the index looked for is short.dat.dat.
  const struct {
    const char* what;
    std::u16string name;
    LengthWindow window;
    std::vector<std::u16string> accepted;
    std::u16string error;
    bool listed;
  } cases[] = {
      {"usable and fitting", u"short", kShort, {u"short.dat"}, u"", false},
      {"fitting, its text file missing", u"no-text", kShort, {u"no-text.dat"}, u"", false},
      {"lengths miss the window", u"long", kShort, {},
       u"ZELNOR: No fortunes of specified length can be found in long !", false},
      {"named with its .dat", u"short.dat", kShort, {u"no-text.dat", u"short.dat"}, u"", true},
      {"missing", u"absent", kAny, {u"long.dat", u"no-text.dat", u"short.dat"}, u"", true},
      {"unusable header", u"version2", kShort, {u"no-text.dat", u"short.dat"}, u"", true},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    writeIndex(dir, "short.dat", 100, 5);
    dir.write("short", "text");
    writeIndex(dir, "no-text.dat", 100, 5);
    writeIndex(dir, "long.dat", 900, 300);
    dir.write("long", "text");
    writeIndex(dir, "version2.dat", 100, 5, 2);
    testing::FakeEnvironment fake;
    const auto built = build(fake, {u16(dir.path().string()), c.name, c.window});
    EXPECT_EQ(built.ok, c.error.empty()) << c.what;
    EXPECT_EQ(built.indexNames, c.accepted) << c.what;
    EXPECT_EQ(built.error, c.error) << c.what;
    // The number of listings tells the two routes apart: none when the named database decided, one
    // after the fallback.
    EXPECT_EQ(fake.files.listings, c.listed ? 1 : 0) << c.what;
  }
}

TEST(FortuneCatalogue, NamedMissingDatabaseInADirectoryWithoutIndexesReportsTheDirectory) {
  testing::TempDir dir;
  testing::FakeEnvironment fake;
  const auto built = build(fake, {u16(dir.path().string()), u"absent", kAny});
  EXPECT_FALSE(built.ok);
  // The fallback scan decides the message, so it speaks of the directory and not of the absent
  // name.
  EXPECT_EQ(built.error, u"ZELNOR: No fortune data files found in " + u16(dir.path().string()) + kDirectorySeparator);
}

}  // namespace
}  // namespace kismo
