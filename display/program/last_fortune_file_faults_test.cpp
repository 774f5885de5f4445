// Saving the last fortune where the system refuses it: a folder or a file
// that may not be written. Root may write anywhere, so when the tests run as
// root, the saving runs in a child process that has given up root first.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <grp.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "common/file_system_wrapper.h"
#include "common/text.h"
#include "display/program/last_fortune_file.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

// Used as user and group number alike; setuid and setgid need no account entry for it.
constexpr uid_t kNobody = 65534;

struct Saved {
  bool ok = false;
  std::string error;
};

// Saves `fortune` to `path` as a user without any privilege.
Saved saveUnprivileged(const std::string& path, std::u16string_view fortune) {
  auto save = [&] {
    const Status saved = saveLastFortune(systemFileSystem(), decodePath(path), u"", fortune);
    return Saved{saved.ok(), encodeUtf8(saved.error())};
  };
  // Without root the save can run right here, as the permissions already apply to this process.
  if (::geteuid() != 0) return save();
  int channel[2];
  if (::pipe(channel) != 0) return {false, "no pipe"};
  const pid_t child = ::fork();
  // The child leaves through _exit on both ways out, so it runs none of the test program's exit
  // handlers and does not flush output buffers copied from the parent.
  if (child == 0) {
    ::close(channel[0]);
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const Saved saved = save();
    // The report is one digit for success, then the error text: "0Cannot create ..." is read back
    // as false and "Cannot create ...".
    const std::string report = (saved.ok ? "1" : "0") + saved.error;
    (void)!::write(channel[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[256];
  // read returns 0 only when no write end is open any more, which is why the parent closed its own
  // first. Reading before waiting also keeps a child with a long report from blocking on a full
  // pipe.
  for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, count);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A failed fork ends here too: nobody wrote to the pipe, so the report is empty.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) return {false, "the child failed"};
  return {report[0] == '1', report.substr(1)};
}

TEST(LastFortuneFileFaults, FolderOrFileThatMayNotBeWritten) {
  // In the second case the folder lets anyone create and rename files, so the refusal must come
  // from the mode of the file itself.
  const struct {
    const char* label;
    std::filesystem::perms folder;
    std::filesystem::perms file;  // none: the file does not exist yet
  } cases[] = {
      {"read-only folder", std::filesystem::perms(0555), std::filesystem::perms::none},
      {"read-only file", std::filesystem::perms(0777), std::filesystem::perms(0444)},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    // Lets other users pass through the temporary folder, so that the refusal comes from the
    // folder or file under test and not from the one above.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const auto folder = dir.path() / "saves";
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "LastFort.txt").string();
    if (c.file != std::filesystem::perms::none) {
      // Written before the folder's mode is set, while the folder still accepts new files.
      dir.write("saves/LastFort.txt", "the fortune before\r\n");
      std::filesystem::permissions(path, c.file);
    }
    std::filesystem::permissions(folder, c.folder);

    const Saved saved = saveUnprivileged(path, u"a new fortune");
    EXPECT_FALSE(saved.ok) << c.label;
    EXPECT_EQ(saved.error, "Cannot create \"" + path + "\": Permission denied") << c.label;
    if (c.file == std::filesystem::perms::none) {
      EXPECT_FALSE(std::filesystem::exists(path)) << c.label;
    } else {
      EXPECT_EQ(testing::readFile(path), "the fortune before\r\n") << c.label;
    }
    // Gives the owner write permission back; without it, a user other than root could not remove
    // the file in the folder.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
  }
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory iterator gives its entries in no particular order.
  std::sort(names.begin(), names.end());
  return names;
}

// The real file system, except that writing stops with "No space left on
// device" once `room` bytes have gone to a file being written.
class FillingDisk final : public FileSystemWrapper {
 public:
  // The room is counted for each opened file anew, not for the disk as a whole.
  explicit FillingDisk(std::size_t room) : FileSystemWrapper(systemFileSystem()), room_(room) {}

  std::unique_ptr<OutputFile> openWrite(std::u16string_view path, WriteTarget target,
                                        std::u16string& error) override {
    auto file = FileSystemWrapper::openWrite(path, target, error);
    return file ? std::make_unique<Filling>(std::move(file), room_) : nullptr;
  }

 private:
  class Filling final : public OutputFile {
   public:
    Filling(std::unique_ptr<OutputFile> file, std::size_t room) : file_(std::move(file)), room_(room) {}
    bool write(std::string_view bytes) override {
      // Like a full disk, takes the part that still fits and then refuses, so the failed save has
      // really left some bytes behind.
      if (bytes.size() > room_) {
        file_->write(bytes.substr(0, room_));
        room_ = 0;
        return false;
      }
      room_ -= bytes.size();
      return file_->write(bytes);
    }
    bool close() override { return file_->close(); }
    // The room is also 0 after a write that fitted exactly, so this text means something only
    // after a failed call.
    std::u16string error() const override { return room_ == 0 ? u"No space left on device" : file_->error(); }

   private:
    std::unique_ptr<OutputFile> file_;
    std::size_t room_;
  };

  std::size_t room_;
};

TEST(LastFortuneFileFaults, AFailedSaveLeavesThePreviousFortune) {
  testing::TempDir dir;
  const auto path = dir.write("LastFort.txt", "the fortune before\r\n");
  const auto prepend = dir.write("head.txt", std::string(100 * 1024, 'h'));
  // Room for 0 or 8192 bytes runs out within the 102400 bytes of the prepend text. Room for 102402
  // holds that text and its CR LF exactly, so it is the fortune's own write that fails.
  for (const std::size_t room : {std::size_t{0}, std::size_t{8 * 1024}, std::size_t{100 * 1024 + 2}}) {
    FillingDisk disk(room);
    const Status saved = saveLastFortune(disk, decodePath(path), decodePath(prepend), u"new");
    EXPECT_FALSE(saved) << room;
    EXPECT_EQ(encodeUtf8(saved.error()), "Cannot write \"" + path + "\": No space left on device") << room;
    EXPECT_EQ(testing::readFile(path), "the fortune before\r\n") << room;
    // Also shows that no partly written file stays behind under another name. Capitals sort before
    // small letters here.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"LastFort.txt", "head.txt"})) << room;
  }
}

TEST(LastFortuneFileFaults, APrependFileIsCopiedInPiecesAsItWouldBeWhole) {
  testing::TempDir dir;
  // Sequences cut by the copy's 64 KiB pieces, stray Windows-1252 bytes, and
  // a NUL that ends the prepend text.
  std::string head(64 * 1024 - 1, 'a');
  // After 65535 letters, C3 is the last byte of the first 65536 and A9 the first of the next. E9
  // 93 begins like a three-byte sequence, but the b after it cannot continue one.
  head += "\xC3\xA9 \xE2\x82\xAC \xE9\x93";
  head += std::string(64 * 1024 - 2, 'b') + "\xF0\x9F\x98\x80" + "tail";
  // The length is given because a string built from the bare literal would stop at its leading NUL
  // and be empty.
  const auto prepend = dir.write("head.txt", head + std::string("\0ignored", 8));
  const auto path = dir.file("LastFort.txt");
  ASSERT_TRUE(saveLastFortune(systemFileSystem(), decodePath(path), decodePath(prepend), u"fortune"));
  // The expected text decodes the head in one go, so a sequence damaged at a cut would show as a
  // difference.
  EXPECT_EQ(testing::readFile(path), encodeUtf8(decodeText(head)) + "\r\nfortune\r\n");
}

TEST(LastFortuneFileFaults, ConcurrentSaversLeaveOneWholeFortune) {
  testing::TempDir dir;
  const auto path = dir.file("LastFort.txt");
  constexpr int kSavers = 20;
  constexpr int kRounds = 10;
  // Fortunes of different lengths, so that a mix of two shows.
  auto fortuneOf = [](int saver) { return std::string(static_cast<std::size_t>(100 + 37 * saver), 'a' + saver % 26); };
  // With lengths from 100 to 803 and letters from a to t, no two fortunes are alike, and this list
  // holds every content the file may have.
  std::vector<std::string> whole;
  for (int saver = 0; saver < kSavers; ++saver) whole.push_back(fortuneOf(saver) + "\r\n");

  std::atomic<bool> saving = true;
  std::vector<std::string> seen;
  std::thread reader([&] {
    while (saving) {
      // Until the first saver has finished there is no file to read.
      if (std::filesystem::exists(path)) seen.push_back(testing::readFile(path));
    }
  });
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> children;
    // All the children of a round are started before any is waited for, so that their saves
    // overlap.
    for (int saver = 0; saver < kSavers; ++saver) {
      const pid_t child = ::fork();
      if (child == 0) {
        const auto fortune = decodeText(fortuneOf(saver));
        ::_exit(saveLastFortune(systemFileSystem(), decodePath(path), u"", fortune) ? 0 : 1);
      }
      children.push_back(child);
    }
    for (const pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Any saver may have come last, so the file may hold any one of the fortunes, but only a whole
    // one.
    const auto saved = testing::readFile(path);
    ASSERT_NE(std::find(whole.begin(), whole.end(), saved), whole.end()) << "round " << round << ": " << saved;
  }
  saving = false;
  // Only the reader thread touches what it has seen until it is joined, so the list needs no lock.
  reader.join();
  for (const auto& read : seen) {
    ASSERT_NE(std::find(whole.begin(), whole.end(), read), whole.end()) << "a reader saw: " << read;
  }
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"LastFort.txt"});
}

}  // namespace
}  // namespace kismo
