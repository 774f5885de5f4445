#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "common/text.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

std::u16string u16(const std::string& utf8) { return decodeText(utf8); }

TEST(PosixFileSystem, ListsOrdinaryVisibleFilesWithTheSuffix) {
  testing::TempDir dir;
  dir.write("a.dat", "x");
  dir.write("b.DAT", "x");
  dir.write(".hidden.dat", "x");
  dir.write("a", "x");
  std::filesystem::create_directory(dir.path() / "folder.dat");
  std::filesystem::create_symlink(dir.path() / "a.dat", dir.path() / "link.dat");
  std::filesystem::create_symlink(dir.path() / "missing", dir.path() / "dangling.dat");
  ASSERT_EQ(::mkfifo(dir.file("fifo.dat").c_str(), 0600), 0);

  std::u16string error;
  auto listing = systemFileSystem().listFiles(u16(dir.path().string()), u".dat", error);
  ASSERT_TRUE(listing);
  std::vector<std::u16string> names;
  while (auto name = listing->nextName()) names.push_back(*name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a.dat", u"link.dat"}));
}

TEST(PosixFileSystem, ReportsErrorsWithTheSystemsWords) {
  std::u16string error;
  EXPECT_FALSE(systemFileSystem().listFiles(u"/nonexistent/", u".dat", error));
  EXPECT_EQ(error, u"No such file or directory");
  EXPECT_FALSE(systemFileSystem().openRead(u"/nonexistent/x", error));
  EXPECT_FALSE(systemFileSystem().openWrite(u"/nonexistent/x", WriteTarget::file, error));
  EXPECT_FALSE(systemFileSystem().isOrdinaryFile(u"/tmp"));
}

TEST(PosixFileSystem, OpeningAFifoDoesNotWaitForAWriter) {
  testing::TempDir dir;
  const auto fifo = dir.file("index.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto reading = std::async(std::launch::async, [&] {
    std::u16string error;
    auto file = systemFileSystem().openRead(u16(fifo), error);
    char byte = 0;
    return file ? file->read(&byte, 1) : -2;
  });
  if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ::close(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));  // lets the blocked reader go
    FAIL() << "opening a FIFO waited for a writer";
  }
  EXPECT_EQ(reading.get(), 0);  // no writer: nothing to read
}

TEST(PosixFileSystem, ReadsSeeksAndWritesWithoutLeakingDescriptors) {
  testing::TempDir dir;
  const int before = testing::openDescriptorCount();
  const auto path = u16(dir.file("out.txt"));
  std::u16string error;
  {
    auto out = systemFileSystem().openWrite(path, WriteTarget::file, error);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->write("hello world"));
    EXPECT_TRUE(out->close());
  }
  {
    auto in = systemFileSystem().openRead(path, error);
    ASSERT_TRUE(in);
    EXPECT_FALSE(in->seek(-1));
    EXPECT_EQ(in->error(), u"Invalid argument");
    ASSERT_TRUE(in->seek(6));
    char buffer[16];
    EXPECT_EQ(in->read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(in->read(buffer, sizeof buffer), 0);
  }
  EXPECT_EQ(systemFileSystem().readWholeFile(path), "hello world");
  EXPECT_EQ(testing::openDescriptorCount(), before);
}

}  // namespace
}  // namespace kismo
