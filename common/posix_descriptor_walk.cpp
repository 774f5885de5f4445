/*
 * Opens a file for reading after showing the folders and links on the way, and the file itself, to
 * an inspector. The path becomes a queue of steps; the loop takes one from the front and enters
 * the folder, puts a link's target steps back in front, or opens the last step. folder_ and shown_
 * describe the same folder and change together, only after it has passed. The first failure or
 * objection sets the error and ends the walk.
 */
#include "common/posix_descriptor_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

#include "common/text.h"

namespace kismo {
namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMostLinkHops = 40;

// An open descriptor, closed when it goes.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd = -1) : fd_(fd) {}
  // Taking the descriptor leaves -1 behind, so two owners never close the same one.
  OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(other.release()) {}
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~OwnedDescriptor() { reset(-1); }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::deque<std::string> stepsOf(std::string_view path) {
  std::deque<std::string> steps;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto step = path.substr(0, slash);
    if (!step.empty() && step != ".") steps.emplace_back(step);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return steps;
}

std::string joined(const std::string& folder, std::string_view name) {
  return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

// Cutting the text is enough because shown_ holds no links, their targets having been walked
// instead: /a/b gives /a, and / stays /.
std::string parentOf(const std::string& folder) {
  const auto slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// The walk's state: the folder reached, by descriptor and by path.
class InspectedWalk {
 public:
  InspectedWalk(const PathInspector& inspect, std::u16string& error) : inspect_(inspect), error_(error) {}

  int open(const std::string& path) {
    std::deque<std::string> steps = stepsOf(path);
    if (!path.starts_with('/')) {
      char here[PATH_MAX];
      if (::getcwd(here, sizeof here) == nullptr) return fail(path, errno);
      // The current folder's steps go in front, so the walk still starts at /: x/y in /home/u
      // becomes home, u, x, y.
      auto above = stepsOf(here);
      steps.insert(steps.begin(), above.begin(), above.end());
    }
    if (!enterRoot()) return -1;
    int hops = 0;
    while (!steps.empty()) {
      const std::string name = std::move(steps.front());
      steps.pop_front();
      const bool last = steps.empty();
      if (name == "..") {
        if (!enter(::openat(folder_.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC), parentOf(shown_))) return -1;
        continue;
      }
      const std::string shown = joined(shown_, name);
      // O_PATH only locates the file, so looking at a device or FIFO does not open it for use;
      // with O_NOFOLLOW a link yields itself.
      OwnedDescriptor step(::openat(folder_.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat info {};
      if (step.get() < 0 || ::fstat(step.get(), &info) != 0) return fail(shown, errno);
      if (S_ISLNK(info.st_mode)) {
        // Counted over the whole walk: the 40th link is followed and the 41st gives ELOOP, so a
        // loop of links ends.
        if (++hops > kMostLinkHops) return fail(shown, ELOOP);
        if (!passes(shown, info)) return -1;
        std::string target(PATH_MAX, '\0');
        const auto length = ::readlinkat(step.get(), "", target.data(), target.size());
        if (length < 0) return fail(shown, errno);
        target.resize(static_cast<std::size_t>(length));
        auto inner = stepsOf(target);
        // For /a/l/c with l leading to ../b, the steps left become .., b, c. They are walked from
        // /a, since folder_ has not moved; an absolute target goes back to / first.
        steps.insert(steps.begin(), inner.begin(), inner.end());
        if (target.starts_with('/') && !enterRoot()) return -1;
        continue;
      }
      // Not inspected yet: openFile does that with the status of the descriptor it returns.
      if (last) return openFile(name, shown);
      if (!S_ISDIR(info.st_mode)) return fail(shown, ENOTDIR);
      if (!passes(shown, info)) return -1;
      folder_ = std::move(step);
      shown_ = shown;
    }
    // Reached when the steps run out on a folder, as for / or a path ending in "..".
    error_ = decodePath(path) + u": not an ordinary file";
    return -1;
  }

 private:
  bool enterRoot() { return enter(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), "/"); }

  bool enter(int fd, std::string shown) {
    OwnedDescriptor folder(fd);
    struct stat info {};
    if (folder.get() < 0 || ::fstat(folder.get(), &info) != 0) {
      fail(shown, errno);
      return false;
    }
    if (!passes(shown, info)) return false;
    folder_ = std::move(folder);
    shown_ = std::move(shown);
    return true;
  }

  // Opens the last step for reading; it may have changed since it was
  // looked at by O_PATH, so it is looked at again on the descriptor kept.
  int openFile(const std::string& name, const std::string& shown) {
    // O_NONBLOCK keeps a FIFO put here meanwhile from holding up the open, and O_NOFOLLOW makes a
    // link fail.
    OwnedDescriptor file(::openat(folder_.get(), name.c_str(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) return fail(shown, errno);
    if (!S_ISREG(info.st_mode)) {
      error_ = decodePath(shown) + u": not an ordinary file";
      return -1;
    }
    // release hands the descriptor to the caller; after an objection the destructor closes it.
    return passes(shown, info) ? file.release() : -1;
  }

  bool passes(const std::string& shown, const struct stat& info) {
    auto objection = inspect_(decodePath(shown), fileStatusOf(info));
    if (!objection) return true;
    error_ = std::move(*objection);
    return false;
  }

  int fail(const std::string& shown, int error) {
    error_ = decodePath(shown) + u": " + decodeText(std::strerror(error));
    return -1;
  }

  // Both references are to the caller's objects, so a walk must not outlive the call that made it.
  const PathInspector& inspect_;
  std::u16string& error_;
  OwnedDescriptor folder_;
  std::string shown_;
};

}  // namespace

FileStatus fileStatusOf(const struct stat& info) {
  FileKind kind = FileKind::other;
  if (S_ISREG(info.st_mode)) kind = FileKind::ordinary;
  if (S_ISDIR(info.st_mode)) kind = FileKind::folder;
  if (S_ISLNK(info.st_mode)) kind = FileKind::link;
  // 07777 drops the file type bits, which kind already tells, and keeps the permissions with the
  // set-id and sticky bits.
  return {kind, info.st_uid, info.st_gid, static_cast<std::uint32_t>(info.st_mode & 07777),
          static_cast<std::uint64_t>(info.st_size)};
}

int openPosixInspected(const std::string& path, const PathInspector& inspect, std::u16string& error) {
  return InspectedWalk(inspect, error).open(path);
}

}  // namespace kismo
