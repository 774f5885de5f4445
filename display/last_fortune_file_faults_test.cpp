// Saving the last fortune where the system refuses it: a folder or a file
// that may not be written. Root may write anywhere, so when the tests run as
// root, the saving runs in a child process that has given up root first.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <grp.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "common/text.h"
#include "display/last_fortune_file.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

constexpr uid_t kNobody = 65534;

struct Saved {
  bool ok = false;
  std::string error;
};

// Saves `fortune` to `path` as a user without any privilege.
Saved saveUnprivileged(const std::string& path, std::u16string_view fortune) {
  auto save = [&] {
    std::u16string error;
    const bool ok = saveLastFortune(systemFileSystem(), decodePath(path), u"", fortune, error);
    return Saved{ok, encodeUtf8(error)};
  };
  if (::geteuid() != 0) return save();
  int channel[2];
  if (::pipe(channel) != 0) return {false, "no pipe"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const Saved saved = save();
    const std::string report = (saved.ok ? "1" : "0") + saved.error;
    (void)!::write(channel[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[256];
  for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, count);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) return {false, "the child failed"};
  return {report[0] == '1', report.substr(1)};
}

TEST(LastFortuneFileFaults, FolderOrFileThatMayNotBeWritten) {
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
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const auto folder = dir.path() / "saves";
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "LastFort.txt").string();
    if (c.file != std::filesystem::perms::none) {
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
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
  }
}

}  // namespace
}  // namespace kismo
