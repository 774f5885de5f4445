#include "common/posix_file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "common/paths.h"
#include "common/temporary_file_claim.h"
#include "common/text.h"

namespace kismo {
namespace {

constexpr int kMostLinks = 40;
// Room for the marks around a long name within the 255 bytes of a name.
constexpr std::size_t kLongestKeptName = 200;

std::u16string describeErrno(int error) { return decodeText(std::strerror(error)); }

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryPrefix(const std::string& path) {
  return "." + nameOf(path).substr(0, kLongestKeptName) + ".part";
}

// The system follows a link in a folder that is sticky and writable by anyone
// only for the link's owner or the folder's owner; a link planted there by
// someone else is not followed.
bool mayFollow(const std::string& link, const struct stat& linkInfo) {
  struct stat folder {};
  if (::stat(folderOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

std::optional<std::string> readLink(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  const auto length = ::readlink(path.c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// Where the links at `path` lead: the name a replacement renames over.
struct Resolved {
  std::string path;
  std::optional<struct stat> info;  // nothing when no file is there yet
};

std::optional<Resolved> resolveLinks(std::string path, std::u16string& error) {
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return Resolved{path, std::nullopt};
      error = describeErrno(errno);
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return Resolved{path, info};
    if (!mayFollow(path, info)) {
      error = u"a symbolic link of another user in a folder anyone may write; not followed";
      return std::nullopt;
    }
    const auto target = readLink(path);
    if (!target) {
      error = describeErrno(errno == 0 ? EINVAL : errno);
      return std::nullopt;
    }
    path = target->front() == '/' ? *target : pathInDirectory(folderOf(path), *target);
  }
  error = describeErrno(ELOOP);
  return std::nullopt;
}

// Why a file of this kind is not written; nothing for a regular file.
std::optional<std::u16string> refusedKind(mode_t mode, WriteTarget target) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISCHR(mode)) {
    if (target == WriteTarget::fileOrDevice) return std::nullopt;
    return u"a device, not a regular file";
  }
  if (S_ISDIR(mode)) return u"a folder, not a regular file";
  if (S_ISFIFO(mode)) return u"a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return u"a socket, not a regular file";
  return u"a device, not a regular file";
}

bool writeAll(int fd, std::string_view bytes, int& failure) {
  while (!bytes.empty()) {
    const auto count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // Nothing written for a request of some bytes would repeat for ever.
      failure = count < 0 ? errno : EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// A file written where it is: a character device, or a file reached through
// a descriptor link (/dev/stdout of a redirected program), which has no name
// to rename over.
class DirectOutputFile final : public OutputFile {
 public:
  explicit DirectOutputFile(int fd) : fd_(fd) {}
  ~DirectOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectOutputFile(const DirectOutputFile&) = delete;
  DirectOutputFile& operator=(const DirectOutputFile&) = delete;

  bool write(std::string_view bytes) override { return writeAll(fd_, bytes, failure_); }

  bool close() override {
    const int result = ::close(fd_);
    fd_ = -1;
    if (result == 0) return true;
    failure_ = errno;
    return false;
  }

  std::u16string error() const override { return describeErrno(failure_); }

 private:
  int fd_;
  int failure_ = 0;
};

// New contents in a temporary file beside the target, renamed over it by
// close().
class ReplacementFile final : public OutputFile {
 public:
  ReplacementFile(int fd, std::string temporary, std::string target)
      : fd_(fd), claim_(temporary), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~ReplacementFile() override { discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool write(std::string_view bytes) override {
    if (fd_ < 0) return false;
    return writeAll(fd_, bytes, failure_) || discard();
  }

  bool close() override { return store(Flush::now); }
  bool closeUnflushed() override { return store(Flush::later); }

  std::u16string error() const override { return describeErrno(failure_); }

 private:
  void keepFailure() { failure_ = errno; }

  bool store(Flush flush) {
    if (fd_ < 0) return false;
    // The new contents reach the disk before the rename can: a crash after
    // it leaves the new file whole, and a crash before it, or a rename the
    // crash undoes, the old one.
    if (flush == Flush::now && ::fdatasync(fd_) != 0) return keepFailure(), discard();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return keepFailure(), discard();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return keepFailure(), discard();
    temporary_.clear();
    return true;
  }

  // Drops the new contents; always false.
  bool discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }

  int fd_;
  TemporaryFileClaim claim_;
  std::string temporary_;
  std::string target_;
  int failure_ = 0;
};

// The process id in a temporary name made for `prefix`, when the name is one.
std::optional<pid_t> writerOf(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  pid_t pid = 0;
  const auto [end, status] = std::from_chars(name.data(), name.data() + name.size(), pid);
  const std::string_view rest(end, static_cast<std::size_t>(name.data() + name.size() - end));
  if (status != std::errc() || pid <= 0 || rest.size() != 7 || rest.front() != '.') return std::nullopt;
  return pid;
}

// The temporary file of an earlier writer that died before it could finish
// or clean up.
struct Leftover {
  std::string prefix;  // the temporaryPrefix of the file it was for
  std::string name;
};

// The leftover of a dead writer that `name` is, if any.
std::optional<Leftover> leftoverOf(std::string_view name) {
  const auto part = name.rfind(".part");
  if (part == std::string_view::npos) return std::nullopt;
  const std::string prefix(name.substr(0, part + 5));
  const auto writer = writerOf(name, prefix);
  if (!writer || *writer == ::getpid() || ::kill(*writer, 0) == 0 || errno != ESRCH) return std::nullopt;
  return Leftover{prefix, std::string(name)};
}

// Each folder is listed for leftovers once per process, at its first
// replacement; every replacement then removes those of its own file from
// what that listing found. So writing many files into one folder costs one
// listing, not one per file; a writer that dies later leaves its file to
// the next process.
class LeftoverSweep {
 public:
  void removeFor(const std::string& target) {
    const std::lock_guard lock(mutex_);
    const std::string folder = folderOf(target);
    auto found = found_.find(folder);
    if (found == found_.end()) found = found_.emplace(folder, list(folder)).first;
    const std::string prefix = temporaryPrefix(target);
    std::erase_if(found->second, [&](const Leftover& leftover) {
      if (leftover.prefix != prefix) return false;
      const std::string path = pathInDirectory(folder, leftover.name);
      struct stat info {};
      if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
        ::unlink(path.c_str());
      }
      return true;
    });
  }

 private:
  static std::vector<Leftover> list(const std::string& folder) {
    std::vector<Leftover> leftovers;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return leftovers;
    while (const dirent* entry = ::readdir(listing)) {
      if (entry->d_name[0] != '.') continue;
      if (auto leftover = leftoverOf(entry->d_name)) leftovers.push_back(std::move(*leftover));
    }
    ::closedir(listing);
    return leftovers;
  }

  std::mutex mutex_;
  std::map<std::string, std::vector<Leftover>> found_;
};

void removeLeftovers(const std::string& target) {
  static LeftoverSweep sweep;
  sweep.removeFor(target);
}

mode_t creationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::unique_ptr<OutputFile> openDirect(const std::string& path, std::u16string& error) {
  // Non-blocking for the opening only, so that whatever stands there cannot
  // hold the caller; the kind is checked again on what was opened.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    error = describeErrno(errno);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  if (const auto refused = refusedKind(info.st_mode, WriteTarget::fileOrDevice)) {
    error = *refused;
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (S_ISREG(info.st_mode)) (void)::ftruncate(fd, 0);
  return std::make_unique<DirectOutputFile>(fd);
}

std::unique_ptr<OutputFile> openReplacement(const Resolved& target, std::u16string& error) {
  if (target.info && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    error = describeErrno(errno);
    return nullptr;
  }
  removeLeftovers(target.path);
  std::string temporary =
      pathInDirectory(folderOf(target.path), temporaryPrefix(target.path) + std::to_string(::getpid()) + ".XXXXXX");
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = describeErrno(errno);
    return nullptr;
  }
  auto file = std::make_unique<ReplacementFile>(fd, temporary, target.path);
  const mode_t mode = target.info ? target.info->st_mode & 07777 : creationMode();
  if (::fchmod(fd, mode) != 0) {
    error = describeErrno(errno);
    return nullptr;
  }
  if (target.info && (target.info->st_uid != ::geteuid() || target.info->st_gid != ::getegid())) {
    // Only root may give the file back to its owner; anyone else's new file
    // is their own, as a file they made.
    (void)::fchown(fd, target.info->st_uid, target.info->st_gid);
  }
  return file;
}

// Replaces a regular file or a link at `path` itself, or makes a new file.
std::unique_ptr<OutputFile> openInsteadOfLink(const std::string& path, std::u16string& error) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = describeErrno(errno);
      return nullptr;
    }
    return openReplacement({path, std::nullopt}, error);
  }
  if (S_ISLNK(info.st_mode)) return openReplacement({path, std::nullopt}, error);
  if (const auto refused = refusedKind(info.st_mode, WriteTarget::file)) {
    error = *refused;
    return nullptr;
  }
  return openReplacement({path, info}, error);
}

class PosixFileLock final : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override { ::close(fd_); }
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::unique_ptr<OutputFile> openPosixReplacement(const std::string& path, WriteTarget target,
                                                 std::u16string& error) {
  if (path.empty()) {
    error = describeErrno(ENOENT);
    return nullptr;
  }
  if (target == WriteTarget::fileInsteadOfLink) return openInsteadOfLink(path, error);
  const auto resolved = resolveLinks(path, error);
  if (!resolved) return nullptr;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = describeErrno(errno);
      return nullptr;
    }
    return openReplacement({resolved->path, std::nullopt}, error);
  }
  if (const auto refused = refusedKind(info.st_mode, target)) {
    error = *refused;
    return nullptr;
  }
  const bool named = resolved->info && S_ISREG(resolved->info->st_mode);
  if (S_ISREG(info.st_mode) && named) return openReplacement(*resolved, error);
  if (target == WriteTarget::fileOrDevice) return openDirect(path, error);
  error = u"a file without a name of its own here, not a regular file";
  return nullptr;
}

std::optional<std::string> posixWriteDestination(const std::string& path, std::u16string& error) {
  const auto resolved = resolveLinks(path, error);
  if (!resolved) return std::nullopt;
  return resolved->path;
}

std::unique_ptr<FileLock> lockPosixFile(const std::string& path, std::u16string& error) {
  for (;;) {
    // Non-blocking for the opening only: a FIFO there must not hold us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = describeErrno(errno);
      return nullptr;
    }
    auto lock = std::make_unique<PosixFileLock>(fd);
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat held {}, named {};
    if (locked != 0 || ::fstat(fd, &held) != 0) {
      error = describeErrno(errno);
      return nullptr;
    }
    // The holder before us may have replaced the file: then the lock we got
    // is on the old one, and the name's new file is the one to lock.
    if (::stat(path.c_str(), &named) == 0 && sameFile(held, named)) return lock;
  }
}

}  // namespace kismo
