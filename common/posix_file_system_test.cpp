/*
 * Runs the system's FileSystem against real temporary folders and checks what callers depend on:
 * which names a listing gives, the words of errors, positions in files, size limits and the order
 * of an inspected walk. The walk cases go through one helper that cuts the temporary root from
 * every path, so a single table of expectations serves both the system's walk and the one in
 * memory. A read that might block on a FIFO runs in a second thread with a time limit, so a fault
 * shows as a failure and not as a hang.
 */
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
#include "testing/memory_file_system.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

std::u16string u16(const std::string& utf8) { return decodeText(utf8); }

TEST(PosixFileSystem, ListsOrdinaryVisibleFilesWithTheSuffix) {
  testing::TempDir dir;
  dir.write("a.dat", "x");
  // Differs from the wanted suffix only in case, which is enough to leave it out.
  dir.write("b.DAT", "x");
  dir.write(".hidden.dat", "x");
  dir.write("a", "x");
  std::filesystem::create_directory(dir.path() / "folder.dat");
  std::filesystem::create_symlink(dir.path() / "a.dat", dir.path() / "link.dat");
  // Has the right suffix but leads nowhere, so it cannot be told to be a regular file and is left
  // out; link.dat leads to one and is kept.
  std::filesystem::create_symlink(dir.path() / "missing", dir.path() / "dangling.dat");
  ASSERT_EQ(::mkfifo(dir.file("fifo.dat").c_str(), 0600), 0);

  std::u16string error;
  auto listing = systemFileSystem().listFiles(u16(dir.path().string()), u".dat", error);
  ASSERT_TRUE(listing);
  std::vector<std::u16string> names;
  while (auto name = listing->nextName()) names.push_back(*name);
  // The order of a listing is that of the directory, which is not fixed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a.dat", u"link.dat"}));
}

TEST(PosixFileSystem, ReportsErrorsWithTheSystemsWords) {
  std::u16string error;
  EXPECT_FALSE(systemFileSystem().listFiles(u"/nonexistent/", u".dat", error));
  EXPECT_EQ(error, u"No such file or directory");
  EXPECT_FALSE(systemFileSystem().openRead(u"/nonexistent/x", error));
  EXPECT_FALSE(systemFileSystem().openWrite(u"/nonexistent/x", WriteTarget::file, error));
  // It exists, but a folder is not an ordinary file.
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
    // -2 marks a failed open, apart from the -1 of a failed read and the 0 of an end of file.
    return file ? file->read(&byte, 1) : -2;
  });
  // The future's destructor would wait for the blocked thread, so a writer is opened first to
  // release it; only then can the test fail and return.
  if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ::close(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));  // lets the blocked reader go
    FAIL() << "opening a FIFO waited for a writer";
  }
  EXPECT_EQ(reading.get(), 0);  // no writer: nothing to read
}

TEST(PosixFileSystem, ReadsSeeksAndWritesWithoutLeakingDescriptors) {
  testing::TempDir dir;
  // Taken before the first open and compared at the very end. The blocks below end each file's
  // life before the second count.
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
    // The refused seek leaves the file usable, as the next one shows.
    EXPECT_FALSE(in->seek(-1));
    EXPECT_EQ(in->error(), u"Invalid argument");
    // "hello world" has 11 bytes, so 5 remain from offset 6, fewer than the buffer holds.
    ASSERT_TRUE(in->seek(6));
    char buffer[16];
    EXPECT_EQ(in->read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "world");
    // At the end a read gives 0, not an error.
    EXPECT_EQ(in->read(buffer, sizeof buffer), 0);
  }
  EXPECT_EQ(systemFileSystem().readWholeFile(path), "hello world");
  EXPECT_EQ(testing::openDescriptorCount(), before);
}

TEST(PosixFileSystem, ReportsStatusMakesFoldersAndKnowsWhereItMayWrite) {
  testing::TempDir dir;
  const auto file = dir.write("f", "x");
  ::chmod(file.c_str(), 0640);
  std::u16string error;
  const auto status = systemFileSystem().status(u16(file), error);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->kind, FileKind::ordinary);
  // Only the permission bits: the raw st_mode would also carry the bits for a regular file.
  EXPECT_EQ(status->mode, 0640u);
  EXPECT_EQ(status->owner, ::geteuid());
  EXPECT_FALSE(systemFileSystem().exists(u16(dir.file("missing"))));

  EXPECT_TRUE(systemFileSystem().createFolders(u16(dir.file("a/b/c")), error));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a/b/c"));
  EXPECT_TRUE(systemFileSystem().createFolders(u16(dir.file("a/b")), error)) << "a folder already there";
  // "f" is a file, so no folder can be made below it.
  EXPECT_FALSE(systemFileSystem().createFolders(u16(dir.file("f/inside")), error));
  EXPECT_EQ(error, u"Not a directory");
  EXPECT_TRUE(systemFileSystem().mayWriteInto(u16(dir.file("a"))));
  // A missing folder is answered with false, as there is no error text to fill.
  EXPECT_FALSE(systemFileSystem().mayWriteInto(u16(dir.file("missing"))));
}

TEST(FileSystems, ReadWholeFileStopsAtItsLimitAndNamesTheFile) {
  testing::TempDir dir;
  const auto path = u16(dir.write("registry.ini", "0123456789"));
  std::u16string error;
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
  EXPECT_EQ(systemFileSystem().readWholeFile(path, error, 10), "0123456789");
  EXPECT_FALSE(systemFileSystem().readWholeFile(path, error, 9));
  EXPECT_EQ(error, path + u": larger than 9 bytes, more than such a file may hold");

  // Sparse, so that it takes no room: only the limit's worth is read.
  const auto huge = dir.file("huge.ini");
  // 3 GiB. The shift is done in 64 bits because 3221225472 does not fit in a 32-bit int.
  ASSERT_EQ(::truncate(dir.write("huge.ini", "").c_str(), std::int64_t{3} << 30), 0);
  // No limit is passed, so the default of 16 MiB applies and is named in the error.
  EXPECT_FALSE(systemFileSystem().readWholeFile(u16(huge), error));
  EXPECT_EQ(error, u16(huge) + u": larger than 16 MiB, more than such a file may hold");

  EXPECT_FALSE(systemFileSystem().readWholeFile(u16(dir.file("missing")), error));
  EXPECT_EQ(error, u16(dir.file("missing")) + u": No such file or directory");
  // Linux lets a folder be opened for reading, so a successful open alone would not be enough to
  // refuse it.
  EXPECT_FALSE(systemFileSystem().readWholeFile(u16(dir.path().string()), error));
  EXPECT_EQ(error, u16(dir.path().string()) + u": not an ordinary file");
}

// What FileSystem::openInspected showed and gave for `path` under `root`,
// with `root` cut from every path: the steps inside it, the error or the
// contents read.
struct InspectedWalk {
  std::vector<std::string> steps;
  // Holds the error when the open failed, otherwise the contents.
  std::string outcome;
};

// Walks to `path` below `root`. When `objectTo` names a step, the inspector refuses it, which must
// end the walk there.
InspectedWalk walkTo(FileSystem& files, const std::string& root, const std::string& path,
                     const std::string& objectTo = "") {
  const auto inside = [&](std::u16string_view shown) {
    std::string text = encodeUtf8(shown);
    // With root "/tmp/t", "/tmp" gives an empty text, "/tmp/t" gives "." and "/tmp/t/real" gives
    // "real". The folders above the root depend on the machine, so they are kept out of the
    // comparison.
    if (!text.starts_with(root)) return std::string();
    text.erase(0, root.size());
    return text.empty() ? std::string(".") : text.substr(1);
  };
  InspectedWalk walk;
  const PathInspector inspect = [&](std::u16string_view shown, const FileStatus& status) {
    const std::string step = inside(shown);
    // An empty result means no objection, so the walk goes on through the folders above the root.
    if (step.empty()) return std::optional<std::u16string>();
    // Indexed by the value of FileKind, so the order here must follow that of the enumeration.
    const char* kinds[] = {"file ", "folder ", "link ", "other "};
    walk.steps.push_back(step == "." ? step : kinds[static_cast<int>(status.kind)] + step);
    // The step is recorded before the objection, so a refused step is the last one in the list.
    if (step == objectTo) return std::optional<std::u16string>(u"objected to " + decodeText(step));
    return std::optional<std::u16string>();
  };
  std::u16string error;
  const auto file = files.openInspected(decodeText(root + "/" + path), inspect, error);
  if (!file) {
    walk.outcome = encodeUtf8(error);
    // Errors of the walk start with the full path: "/tmp/t/missing: ..." becomes "missing: ...".
    // The inspector's own objections have no such start and stay whole.
    if (walk.outcome.starts_with(root + "/")) walk.outcome.erase(0, root.size() + 1);
    return walk;
  }
  char buffer[64];
  const auto count = file->read(buffer, sizeof buffer);
  // A failed read gives -1, taken here as no bytes, so it shows as an empty outcome.
  walk.outcome = std::string(buffer, static_cast<std::size_t>(std::max<std::ptrdiff_t>(count, 0)));
  return walk;
}

// The system's walk and the one in memory, over the same tree: every folder,
// link and the file are shown in the order they are passed.
TEST(FileSystems, OpenInspectedShowsEveryStepOnTheWay) {
  testing::TempDir dir;
  const std::string root = dir.path().string();
  dir.write("real/lib.so", "code");
  dir.write("real/sub/x", "");
  std::filesystem::create_symlink("real", dir.path() / "hop");
  // An absolute target sends the walk back to the top, which is why "." appears a second time in
  // the steps for "abs".
  std::filesystem::create_symlink(dir.path() / "real/lib.so", dir.path() / "abs");
  // Leads to itself, so following it can end only at the limit on links.
  std::filesystem::create_symlink("loop", dir.path() / "loop");
  // Holds the same tree under the same root, so that even the absolute link reads alike in both.
  testing::MemoryFileSystem memory;
  memory.add(u16(root + "/real/lib.so"), "code");
  memory.add(u16(root + "/real/sub/x"), "");
  memory.addLink(u16(root + "/hop"), u"real");
  memory.addLink(u16(root + "/abs"), u16(root + "/real/lib.so"));
  memory.addLink(u16(root + "/loop"), u"loop");

  using Steps = std::vector<std::string>;
  // A link is shown before what it leads to, and going up by ".." shows the parent again:
  // "real/sub/../lib.so" passes "real" twice.
  const struct {
    std::string path;
    Steps steps;  // not compared when empty
    std::string outcome;
    std::string objectTo = "";
  } cases[] = {
      {"real/lib.so", Steps{".", "folder real", "file real/lib.so"}, "code"},
      {"hop/lib.so", Steps{".", "link hop", "folder real", "file real/lib.so"}, "code"},
      {"abs", Steps{".", "link abs", ".", "folder real", "file real/lib.so"}, "code"},
      {"real/sub/../lib.so", Steps{".", "folder real", "folder real/sub", "folder real", "file real/lib.so"}, "code"},
      {"hop/lib.so", Steps{".", "link hop", "folder real"}, "objected to real", "real"},
      {"hop/lib.so", Steps{".", "link hop"}, "objected to hop", "hop"},
      {"loop/x", {}, "loop: Too many levels of symbolic links"},
      {"missing/lib.so", {}, "missing: No such file or directory"},
      {"real/lib.so/x", {}, "real/lib.so: Not a directory"},
      {"real", {}, "real: not an ordinary file"},
  };
  // Both must agree on every case, so that tests that use the file system in memory can rely on
  // its walk.
  for (FileSystem* files : {&systemFileSystem(), static_cast<FileSystem*>(&memory)}) {
    const char* label = files == &memory ? " (in memory)" : " (system)";
    for (const auto& c : cases) {
      auto walk = walkTo(*files, root, c.path, c.objectTo);
      if (!c.steps.empty()) {
        EXPECT_EQ(walk.steps, c.steps) << c.path << label;
      }
      EXPECT_EQ(walk.outcome, c.outcome) << c.path << label;
    }
  }
}

TEST(PosixFileSystem, AFileOpenedInspectedStaysTheOneCheckedWhenItsNamesChange) {
  testing::TempDir dir;
  dir.write("real/lib.so", "checked");
  std::filesystem::create_symlink("real", dir.path() / "hop");
  std::u16string error;
  const auto file = systemFileSystem().openInspected(
      u16(dir.file("hop/lib.so")), [](std::u16string_view, const FileStatus&) { return std::optional<std::u16string>(); },
      error);
  ASSERT_TRUE(file) << encodeUtf8(error);
  // After this and the next line "hop/lib.so" leads to a new file with other contents, while the
  // checked one lives on under "old".
  std::filesystem::rename(dir.path() / "real", dir.path() / "old");
  dir.write("real/lib.so", "swapped");

  // Opening by the original path would now give "swapped"; the held path still leads to the open
  // file.
  const auto again = systemFileSystem().readWholeFile(file->heldPath(), error);
  EXPECT_EQ(again, "checked");
  char buffer[16];
  // Opening the held path gave a separate position, so this descriptor still reads from the start.
  // The read is an argument, so it fills the buffer before the string is built from it.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(file->read(buffer, sizeof buffer))), "checked");
}

}  // namespace
}  // namespace kismo
