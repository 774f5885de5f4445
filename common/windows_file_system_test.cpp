/*
 * Exercises systemFileSystem() on real files in a temporary directory: listing by suffix, reading
 * beside an open writer, replacing a file whole, and refusing targets that cannot be opened. The
 * tests set up the Windows state directly with Win32 calls, such as file attributes and share
 * modes, then judge the outcome through the interface and by what is on disk. Failures come back
 * in an error text passed by reference, which the tests print or check for being filled.
 */
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "common/text.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

std::u16string u16(const std::filesystem::path& path) { return path.u16string(); }

// Drains a listing into a sorted vector, so the comparisons do not depend on the order in which
// names arrive. A listing that cannot be opened is recorded as a test failure and gives an empty
// vector. The cap of 100 names ends the loop even if nextName() never runs dry.
std::vector<std::u16string> namesListed(const std::filesystem::path& folder, std::u16string_view suffix) {
  std::u16string error;
  auto listing = systemFileSystem().listFiles(u16(folder), suffix, error);
  EXPECT_TRUE(listing) << encodeUtf8(error);
  std::vector<std::u16string> names;
  while (listing && (names.size() < 100)) {
    auto name = listing->nextName();
    if (!name) break;
    names.push_back(*name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WindowsFileSystem, ListsOrdinaryVisibleFilesWithTheSuffixInItsCase) {
  testing::TempDir dir;
  dir.write("a.dat", "x");
  dir.write("b.DAT", "x");
  dir.write(".dotted.dat", "x");
  dir.write("a", "x");
  // The name matches the suffix, so the hidden attribute set below is what must keep it out of the
  // result.
  const auto hidden = dir.write("hidden.dat", "x");
  ASSERT_NE(::SetFileAttributesW(std::filesystem::path(hidden).c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
  std::filesystem::create_directory(dir.path() / "folder.dat");

  EXPECT_EQ(namesListed(dir.path(), u".dat"), (std::vector<std::u16string>{u"a.dat"}));
  // Appending an empty component gives the folder a trailing separator, which must not change the
  // listing.
  EXPECT_EQ(namesListed(dir.path() / "", u".dat"), (std::vector<std::u16string>{u"a.dat"}));
}

TEST(WindowsFileSystem, ReadsAndSeeksWhileAnotherHandleWritesTheFile) {
  testing::TempDir dir;
  const auto path = std::filesystem::path(dir.write("text", "0123456789"));
  // This handle has write access, so the later openRead succeeds only if it shares writing too;
  // otherwise Windows refuses it with a sharing violation.
  HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);

  std::u16string error;
  auto file = systemFileSystem().openRead(u16(path), error);
  ASSERT_TRUE(file) << encodeUtf8(error);
  char bytes[8] = {};
  // Ten bytes read from offset 6 leave four, so the 8-byte read returns 4 and the next returns 0
  // at the end.
  ASSERT_TRUE(file->seek(6));
  EXPECT_EQ(file->read(bytes, sizeof bytes), 4);
  EXPECT_EQ(std::string(bytes, 4), "6789");
  EXPECT_EQ(file->read(bytes, sizeof bytes), 0);
  EXPECT_FALSE(file->seek(-1));
  EXPECT_FALSE(file->error().empty());
  ::CloseHandle(writer);
}

TEST(WindowsFileSystem, ReplacesAFileWholeAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  const auto path = dir.path() / "LastFort.txt";
  // The second round writes over an existing file, the first creates it.
  for (const std::string text : {"first\r\n", "second, longer\r\n"}) {
    std::u16string error;
    auto out = systemFileSystem().openWrite(u16(path), WriteTarget::file, error);
    ASSERT_TRUE(out) << encodeUtf8(error);
    ASSERT_TRUE(out->write(text));
    ASSERT_TRUE(out->close()) << encodeUtf8(out->error());
    EXPECT_EQ(testing::readFile(path), text);
  }
  {
    // Destroyed at the end of this block without close(), the writer must leave the earlier text
    // in place and no second file in the directory.
    std::u16string error;
    auto abandoned = systemFileSystem().openWrite(u16(path), WriteTarget::file, error);
    ASSERT_TRUE(abandoned);
    abandoned->write("never stored");
  }
  EXPECT_EQ(testing::readFile(path), "second, longer\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WindowsFileSystem, RefusesWhatCannotBeWrittenWithTheSystemsReason) {
  testing::TempDir dir;
  const auto readOnly = std::filesystem::path(dir.write("kept.txt", "kept"));
  ASSERT_NE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY), 0);

  // Three different refusals: a read-only file, a directory, and a file whose parent folder does
  // not exist.
  for (const auto& path : {readOnly, dir.path(), dir.path() / "missing" / "x.txt"}) {
    std::u16string error;
    EXPECT_FALSE(systemFileSystem().openWrite(u16(path), WriteTarget::file, error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
  EXPECT_EQ(testing::readFile(readOnly), "kept");
  ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

  std::u16string error;
  EXPECT_FALSE(systemFileSystem().openRead(u16(dir.path() / "missing.dat"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(systemFileSystem().listFiles(u16(dir.path() / "missing"), u".dat", error));
  EXPECT_FALSE(systemFileSystem().isOrdinaryFile(u16(dir.path())));
  EXPECT_TRUE(systemFileSystem().isOrdinaryFile(u16(readOnly)));
}

}  // namespace
}  // namespace kismo
