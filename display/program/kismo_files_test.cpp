/*
 * Checks the order of the INI candidates and the choice of the last fortune's folder against the
 * real file system, below a temporary root. The user folders are made-up paths under that root, so
 * the environment of whoever runs the tests has no effect. The folders are only names at first: a
 * test creates those it needs, and one of them relies on the state folder not being there yet.
 */
#include "display/program/kismo_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/file_system.h"
#include "common/installation.h"
#include "common/text.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Normalised because the results are compared as text, where a path with ".." in it would differ
// from its shorter form.
std::u16string u16(const fs::path& path) { return decodePath(path.lexically_normal().string()); }

class KismoFilesTest : public ::testing::Test {
 protected:
  // Must stay before the folders, whose initialisers already call root.path().
  TempDir root;
  UserFolders folders{u16(root.path() / "config"), {u16(root.path() / "xdg one"), u16(root.path() / "xdg two")},
                      u16(root.path() / "state")};
};

TEST_F(KismoFilesTest, IniFilesBesideTheProgramThenTheUsersThenTheSystems) {
  const ProgramLocation program{u16(root.path() / "app"), u"kismo"};
  EXPECT_EQ(iniFileCandidates(systemFileSystem(), program, folders),
            (std::vector<std::u16string>{u16(root.path() / "app/kismo.ini"),
                                         u16(root.path() / "config/kismo/kismo.ini"),
                                         u16(root.path() / "xdg one/kismo/kismo.ini"),
                                         u16(root.path() / "xdg two/kismo/kismo.ini")}));
}

TEST_F(KismoFilesTest, AnInstalledProgramFallsBackOnItsInstallationsIniFile) {
  const auto bin = root.path() / "prefix/bin";
  // This folder sets the test apart from the one above, whose program directory has no private
  // libraries beside it and yields no installation entry.
  fs::create_directories(bin / KISMO_BIN_TO_PRIVATE_LIBRARIES);
  const ProgramLocation program{u16(bin), u"kismo"};
  const auto own = u16(bin / KISMO_BIN_TO_CONFIGURATION / "kismo.ini");
  auto candidates = iniFileCandidates(systemFileSystem(), program, folders);
  // One beside the program, one of the user, two of the system and the installation's own make
  // five.
  ASSERT_EQ(candidates.size(), 5u);
  EXPECT_EQ(candidates.back(), own);

  // Named once only when the system's folders already hold it.
  folders.systemConfig = {u16(bin / KISMO_BIN_TO_CONFIGURATION / "..")};
  candidates = iniFileCandidates(systemFileSystem(), program, folders);
  EXPECT_EQ(std::count(candidates.begin(), candidates.end(), own), 1);
}

TEST_F(KismoFilesTest, LastFortuneBesideAWritableProgramElseInTheStateFolder) {
  const ProgramLocation writable{u16(root.path()), u"kismo"};
  EXPECT_EQ(defaultLastFortunePath(systemFileSystem(), writable, folders, u"LastFort.txt"),
            u16(root.path() / "LastFort.txt"));
  // Has to be checked before the second call below, which creates the state folder.
  EXPECT_FALSE(fs::exists(root.path() / "state"));

  // A folder the user cannot write into: here one that does not exist, which
  // holds for any user, root included.
  const ProgramLocation readOnly{u16(root.path() / "missing/bin"), u"kismo"};
  EXPECT_EQ(defaultLastFortunePath(systemFileSystem(), readOnly, folders, u"LastFort.txt"),
            u16(root.path() / "state/kismo/LastFort.txt"));
  EXPECT_TRUE(fs::is_directory(root.path() / "state/kismo"));
}

}  // namespace
}  // namespace kismo
