// Replacing files on the real file system: what stands at the path, links in
// shared folders, writers that die, and a disk that fills up.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "common/text.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

// Only has to differ from the caller, who is root in the one test that uses it.
constexpr uid_t kNobody = 65534;

// Sorted, because the iterator promises no order. Hidden names are kept, so a temporary file left
// behind shows up in the comparisons.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes `bytes` as the new contents of `path`; the error text on failure.
std::optional<std::string> replace(const std::string& path, std::string_view bytes,
                                   WriteTarget target = WriteTarget::file) {
  std::u16string error;
  auto file = systemFileSystem().openWrite(decodePath(path), target, error);
  if (!file) return encodeUtf8(error);
  // Failures of open come back in `error`, later ones in the file object. After a failed write
  // close() is skipped, and the object is dropped unclosed on return.
  if (!file->write(bytes) || !file->close()) return encodeUtf8(file->error());
  return std::nullopt;
}

// Runs `work` in a child process and gives its wait status.
int inChild(const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Work that returns counts as success, status 0. It reports failure by calling _exit with
    // another code, because a failed expectation in the child would not reach the parent's test
    // result. _exit also keeps the child from running destructors on its copies of the parent's
    // objects.
    work();
    ::_exit(0);
  }
  // Waiting also reaps the child. Until then its process id would still exist, and its temporary
  // file would not count as a leftover.
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(FileReplacement, ReplacesARegularFileWholeAndKeepsItsMode) {
  TempDir dir;
  // The old text is the longer one, so that any tail of it left after the new bytes would be seen.
  const auto path = dir.write("saved.txt", "the old text, rather longer than the new one");
  // Neither the 0600 of a fresh temporary file nor the usual 0644, so the mode must have been
  // carried over from the old file.
  fs::permissions(path, fs::perms(0640));
  EXPECT_EQ(replace(path, "new"), std::nullopt);
  EXPECT_EQ(readFile(path), "new");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"saved.txt"});
}

TEST(FileReplacement, RefusesWhatIsNotARegularFileWithoutWaiting) {
  TempDir dir;
  const auto fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto socketPath = dir.file("socket");
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed, so copying at most one byte less than its size leaves the path
  // terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_directory(dir.file("folder"));
  // The first three ask for the wider target and are refused all the same; /dev/null is refused
  // only because the target is a plain file.
  const struct {
    std::string path;
    WriteTarget target;
    std::string error;
  } cases[] = {
      {fifo, WriteTarget::fileOrDevice, "a FIFO, not a regular file"},
      {socketPath, WriteTarget::fileOrDevice, "a socket, not a regular file"},
      {dir.file("folder"), WriteTarget::fileOrDevice, "a folder, not a regular file"},
      {"/dev/null", WriteTarget::file, "a device, not a regular file"},
  };
  for (const auto& c : cases) {
    // Opening a FIFO for writing blocks until a reader comes, so each attempt runs in its own
    // thread, where a wait can be noticed.
    auto attempt = std::async(std::launch::async, [&] { return replace(c.path, "text", c.target); });
    // The future's destructor waits for its thread. Without a reader to release the blocked open,
    // leaving the test here would hang instead of failing.
    if (attempt.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      ::close(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));  // lets a blocked writer go
      FAIL() << c.path << ": the write waited";
    }
    EXPECT_EQ(attempt.get(), c.error) << c.path;
  }
  ::close(listening);
  // A replacement by rename would have put a regular file at these names.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_socket(socketPath));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fifo", "folder", "socket"}));
}

TEST(FileReplacement, WritesACharacterDeviceDirectlyWhenAsked) {
  EXPECT_EQ(replace("/dev/null", "into nothing", WriteTarget::fileOrDevice), std::nullopt);
  // When run as root, a replacement by rename could have turned the device node into a regular
  // file.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(FileReplacement, FollowsALinkOnlyWhereTheSystemWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  TempDir dir;
  const auto shared = dir.path() / "shared";  // sticky and writable by anyone, as /tmp
  fs::create_directory(shared);
  // The leading 1 is the sticky bit. Together with write permission for others it makes the folder
  // one where links are checked by owner.
  fs::permissions(shared, fs::perms(01777));
  const auto precious = dir.write("precious", "keep me");
  const auto planted = (shared / "planted").string();
  fs::create_symlink(precious, planted);
  // lchown changes the link itself; chown would follow it and give `precious` away.
  ASSERT_EQ(::lchown(planted.c_str(), kNobody, kNobody), 0);
  const auto own = (shared / "own").string();
  // Same folder and same target as the planted link; only the owner differs, here the caller.
  fs::create_symlink(precious, own);

  // The caller (root) is neither the planted link's owner nor the folder's.
  EXPECT_EQ(replace(planted, "overwritten"),
            "a symbolic link of another user in a folder anyone may write; not followed");
  EXPECT_EQ(readFile(precious), "keep me");

  EXPECT_EQ(replace(own, "new"), std::nullopt);
  // The new contents land at the link's target, not in place of the link.
  EXPECT_EQ(readFile(precious), "new");
  EXPECT_TRUE(fs::is_symlink(own)) << "the link itself stays";

  // Outside a shared folder a link of anyone is followed.
  const auto elsewhere = dir.file("elsewhere");
  // The parent folder lacks the shared mode set above, so the link's foreign owner does not
  // matter.
  fs::create_symlink(precious, elsewhere);
  ASSERT_EQ(::lchown(elsewhere.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(replace(elsewhere, "newer"), std::nullopt);
  EXPECT_EQ(readFile(precious), "newer");
}

TEST(FileReplacement, AWriterThatEndsOrDiesLeavesTheOldFile) {
  const struct {
    const char* label;
    int signal;
    bool leftover;  // only a writer that cannot clean up leaves its temporary file
  } cases[] = {
      {"SIGTERM", SIGTERM, false},
      {"SIGINT", SIGINT, false},
      {"SIGHUP", SIGHUP, false},
      {"SIGKILL", SIGKILL, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto path = dir.write("saved.txt", "old");
    const int status = inChild([&] {
      std::u16string error;
      auto file = systemFileSystem().openWrite(decodePath(path), WriteTarget::file, error);
      // Exit codes 2, for a failed set-up, and 3, for a signal that did not end the process, both
      // fail the WIFSIGNALED check below.
      if (!file || !file->write("half of the new")) ::_exit(2);
      ::raise(c.signal);
      ::_exit(3);
    });
    // Cleaning up must not swallow the signal: the parent still has to see a death by that signal,
    // not an ordinary exit.
    ASSERT_TRUE(WIFSIGNALED(status)) << c.label;
    EXPECT_EQ(WTERMSIG(status), c.signal) << c.label;
    EXPECT_EQ(readFile(path), "old") << c.label;
    // SIGKILL cannot be caught, so the temporary file stays beside saved.txt and makes two names;
    // after the other signals only saved.txt remains.
    EXPECT_EQ(namesIn(dir.path()).size(), c.leftover ? 2u : 1u) << c.label;
    // The next writer removes what a dead one left.
    EXPECT_EQ(replace(path, "new"), std::nullopt) << c.label;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"saved.txt"}) << c.label;
  }
}

TEST(FileReplacement, ALiveWritersTemporaryFileIsNotTakenForALeftover) {
  TempDir dir;
  const auto path = dir.write("saved.txt", "old");
  std::u16string error;
  // From here on a temporary file marked with this process's id stands beside saved.txt.
  auto slow = systemFileSystem().openWrite(decodePath(path), WriteTarget::file, error);
  ASSERT_TRUE(slow);
  // Another process replaces the file meanwhile; our temporary file stays.
  const int status = inChild([&] {
    // The child holds a copy of `slow` but leaves through _exit, so no destructor there touches
    // the parent's temporary file.
    if (replace(path, "theirs")) ::_exit(2);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(slow->write("ours"));
  EXPECT_TRUE(slow->close());
  // The replacement that closes last wins, so "theirs" is gone.
  EXPECT_EQ(readFile(path), "ours");
}

TEST(FileReplacement, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const auto disk = dir.path() / "disk";
  fs::create_directory(disk);
  // Mounting needs privileges that an ordinary user or a container often lacks, hence the skip.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no tmpfs may be mounted here; the injected fault tests cover this";
  }
  const auto path = (disk / "saved.txt").string();
  {
    std::ofstream(path) << "the old text";
  }
  // 256 KiB is four times what the 64 KiB disk holds, so the write must run out of room.
  const auto error = replace(path, std::string(256 * 1024, 'x'));
  // Expectations, not assertions, from here on: a failed assertion would return before the
  // unmount.
  EXPECT_EQ(error, "No space left on device");
  EXPECT_EQ(readFile(path), "the old text");
  EXPECT_EQ(namesIn(disk), std::vector<std::string>{"saved.txt"});
  ::umount(disk.c_str());
}

TEST(FileReplacement, PathBytesThatAreNotUtf8ReachTheDiskUnchanged) {
  TempDir dir;
  // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, so the name survives only if decodePath
  // and encodePath undo each other exactly.
  const std::string name = "out\xff\xfe.txt";
  const auto path = dir.file(name);
  EXPECT_EQ(replace(path, "text"), std::nullopt);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name});
  std::u16string error;
  auto listing = systemFileSystem().listFiles(decodePath(dir.path().string()), u".txt", error);
  ASSERT_TRUE(listing);
  const auto listed = listing->nextName();
  ASSERT_TRUE(listed);
  // The name has been through both conversions: decoded by the listing, encoded again here.
  EXPECT_EQ(encodePath(*listed), name);
  EXPECT_TRUE(systemFileSystem().isOrdinaryFile(decodePath(path)));
}

}  // namespace
}  // namespace kismo
