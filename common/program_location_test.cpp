/*
 * Checks the splitting of executable paths on fixed examples, the lookup of the running test
 * binary, and the joining of a directory with a file name. The lookup test runs only when
 * KISMO_BUILD_DIR is set, and it changes the current directory of the whole process for a moment.
 */
#include "common/program_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/paths.h"
#include "common/text.h"

namespace kismo {
namespace {

TEST(ProgramLocationTest, SplitsDirectoryAndNameWithoutExtension) {
  const struct {
    std::u16string_view path;
    std::u16string_view directory;
    std::u16string_view name;
  } cases[] = {
      {u"/opt/kismo/kismo", u"/opt/kismo", u"kismo"},
      {u"/kismo.bin", u"/", u"kismo"},
      {u"/a.b/kismo", u"/a.b", u"kismo"},
      {u"/home/u/.kismo", u"/home/u", u".kismo"},
  };
  for (const auto& c : cases) {
    const auto location = programLocationOf(c.path);
    EXPECT_EQ(location.directory, c.directory);
    EXPECT_EQ(location.name, c.name);
  }
}

TEST(ProgramLocationTest, RunningProgramIsFoundFromTheProcessNotTheCurrentDirectory) {
  const char* build = std::getenv("KISMO_BUILD_DIR");
  if (build == nullptr) GTEST_SKIP() << "KISMO_BUILD_DIR not set";
  const auto previous = std::filesystem::current_path();
  // A lookup that relied on the current directory would now see "/" and fail the checks below.
  std::filesystem::current_path("/");
  const auto location = currentProgramLocation();
  // Restored before the checks, so a failed one does not leave later tests in "/".
  std::filesystem::current_path(previous);
  EXPECT_EQ(location.name, u"common_tests");
  EXPECT_EQ(std::filesystem::path(encodeUtf8(location.directory)),
            std::filesystem::canonical(build));
}

TEST(ProgramLocationTest, TheRunningProgramsDirectoryIsAbsoluteWithoutATrailingSlash) {
  const auto directory = runningProgramDirectory();
  // Stops the test here on an empty string, where front() and back() would be undefined.
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.front(), u'/');
  EXPECT_NE(directory.back(), u'/');
}

TEST(PathsTest, JoinsWithOneSlash) {
  EXPECT_EQ(pathInDirectory(u"/", u"LastFort.txt"), u"/LastFort.txt");
  EXPECT_EQ(pathInDirectory(u"/opt/kismo", u"LastFort.txt"), u"/opt/kismo/LastFort.txt");
  EXPECT_EQ(pathInDirectory(u"/opt/kismo/", u"LastFort.txt"), u"/opt/kismo/LastFort.txt");
  EXPECT_EQ(pathInDirectory(std::string_view("relative"), "x.dat"), "relative/x.dat");
}

}  // namespace
}  // namespace kismo
