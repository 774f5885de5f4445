// The Linux file system behind the FileSystem interface: thin wrappers over
// open, lseek, read, stat and readdir, the safe replacement of
// posix_file_replacement.h for writing and the walk of
// posix_descriptor_walk.h. Every descriptor is close-on-exec.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/file_system.h"
#include "common/posix_file_replacement.h"
#include "common/posix_descriptor_walk.h"
#include "common/text.h"

namespace kismo {
namespace {

std::u16string describeErrno(int error) { return decodeText(std::strerror(error)); }

// An open descriptor, closed when it goes, and the description of the last
// failure of a call on it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  // A copy would close the same number twice, and by then the number may belong to another open
  // file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { release(); }
  int get() const { return fd_; }
  // Closes at most once: the number is forgotten even when close fails, since Linux has freed it
  // by then and a second try could hit a newly opened file. A later call, such as the
  // destructor's, does nothing and gives 0.
  int release() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

  // Records `error` (an errno value) as the last failure; always false.
  bool fail(int error) {
    error_ = describeErrno(error);
    return false;
  }
  const std::u16string& error() const { return error_; }

 private:
  int fd_;
  std::u16string error_;
};

// Owns the descriptor it is given and closes it when destroyed.
class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}

  bool seek(std::int64_t offset) override {
    // Refused before the call, with the same words the system has for a bad argument.
    if (offset < 0) return fd_.fail(EINVAL);
    // A position past the end is accepted for a regular file; the next read then gives 0.
    if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) return fd_.fail(errno);
    return true;
  }

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    for (;;) {
      // May give fewer bytes than asked for; 0 means the end. A call interrupted by a signal is
      // simply repeated, and any other failure is recorded for error() and gives -1.
      const auto count = ::read(fd_.get(), buffer, size);
      if (count >= 0) return count;
      if (errno != EINTR) return fd_.fail(errno), -1;
    }
  }

  std::u16string error() const override { return fd_.error(); }

  std::u16string heldPath() const override {
    // The link in /proc leads to the open file itself, so it still reaches that file after a
    // rename or a swap of its old name. It holds only within this process and while this object
    // lives, as the number may be reused after that.
    return asciiToU16("/proc/self/fd/" + std::to_string(fd_.get()));
  }

 private:
  Descriptor fd_;
};

// True when only the process's user is in group `gid`: it is the user's
// primary group and its entry lists no other member.
bool groupIsUsersOwn(gid_t gid) {
  if (gid != ::getegid()) return false;
  const passwd* caller = ::getpwuid(::geteuid());
  const group* entry = ::getgrgid(gid);
  // A user or group without an entry counts as shared, the cautious answer.
  if (caller == nullptr || entry == nullptr) return false;
  for (char** member = entry->gr_mem; *member != nullptr; ++member) {
    // A list that is empty or names just the caller passes; one other name is enough to fail.
    if (std::strcmp(*member, caller->pw_name) != 0) return false;
  }
  return true;
}

bool isRegularPath(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to a regular file counts, while a dangling link, a folder or a
  // FIFO does not.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

class PosixDirectoryListing final : public DirectoryListing {
 public:
  // Takes over `directory` and closes it at the end. `path` must be empty or end in a slash,
  // because names are appended to it directly.
  PosixDirectoryListing(DIR* directory, std::string path, std::string suffix)
      : directory_(directory), path_(std::move(path)), suffix_(std::move(suffix)) {}
  ~PosixDirectoryListing() override { ::closedir(directory_); }
  PosixDirectoryListing(const PosixDirectoryListing&) = delete;
  PosixDirectoryListing& operator=(const PosixDirectoryListing&) = delete;

  std::optional<std::u16string> nextName() override {
    // readdir gives null both at the end and on an error, so a listing that fails midway just ends
    // early.
    while (const dirent* entry = ::readdir(directory_)) {
      const std::string_view name = entry->d_name;
      // The suffix is compared byte by byte, so "b.DAT" does not match ".dat".
      if (name.empty() || name.front() == '.' || !name.ends_with(suffix_)) continue;
      // The entry's type settles regular files and folders without another call. Links need stat
      // to see where they lead, and so do entries whose type the file system does not report.
      if (entry->d_type == DT_REG || (entry->d_type != DT_DIR && isRegularPath(path_ + std::string(name)))) {
        return decodePath(name);
      }
    }
    return std::nullopt;
  }

 private:
  DIR* directory_;
  std::string path_;
  std::string suffix_;
};

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<InputFile> openRead(std::u16string_view path, std::u16string& error) override {
    // Non-blocking, so that a FIFO put where a file was expected cannot
    // hold the caller in open() until some writer comes; for regular files
    // the flag changes nothing.
    const int fd = ::open(encodePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      error = describeErrno(errno);
      return nullptr;
    }
    return std::make_unique<PosixInputFile>(fd);
  }

  std::unique_ptr<OutputFile> openWrite(std::u16string_view path, WriteTarget target,
                                        std::u16string& error) override {
    return openPosixReplacement(encodePath(path), target, error);
  }

  std::unique_ptr<FileLock> lockExclusive(std::u16string_view path, std::u16string& error) override {
    return lockPosixFile(encodePath(path), error);
  }

  bool isOrdinaryFile(std::u16string_view path) override { return isRegularPath(encodePath(path)); }

  std::optional<std::u16string> writeDestination(std::u16string_view path, std::u16string& error) override {
    const auto destination = posixWriteDestination(encodePath(path), error);
    if (!destination) return std::nullopt;
    return decodePath(*destination);
  }

  bool flush(std::u16string_view folder, std::u16string& error) override {
    const int fd = ::open(encodePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // syncfs writes out the whole file system that holds the folder, not just the folder. It is
    // not called when open failed, so errno is then still the one from open.
    const bool flushed = fd >= 0 && ::syncfs(fd) == 0;
    // Read before the close below, which could change errno.
    if (!flushed) error = describeErrno(errno);
    if (fd >= 0) ::close(fd);
    return flushed;
  }

  std::u16string resolveLinks(std::u16string_view path) override {
    char* resolved = ::realpath(encodePath(path).c_str(), nullptr);
    // A path that cannot be resolved, for example because it does not exist, comes back unchanged.
    // On success realpath has allocated the result, which is freed below.
    if (resolved == nullptr) return std::u16string(path);
    std::u16string result = decodePath(resolved);
    ::free(resolved);
    return result;
  }

  std::unique_ptr<DirectoryListing> listFiles(std::u16string_view directory,
                                              std::u16string_view suffix,
                                              std::u16string& error) override {
    std::string path = encodePath(directory);
    // "data" becomes "data/", so that names can be appended. An empty path stays empty: the
    // current folder is opened as "." and its names are used as they are.
    if (!path.empty() && path.back() != '/') path += '/';
    DIR* handle = ::opendir(path.empty() ? "." : path.c_str());
    if (handle == nullptr) {
      error = describeErrno(errno);
      return nullptr;
    }
    return std::make_unique<PosixDirectoryListing>(handle, std::move(path), encodePath(suffix));
  }

  std::optional<FileStatus> status(std::u16string_view path, std::u16string& error) override {
    struct stat info {};
    // Follows links, so the status is that of the target, and a dangling link is an error.
    if (::stat(encodePath(path).c_str(), &info) != 0) {
      error = describeErrno(errno);
      return std::nullopt;
    }
    return fileStatusOf(info);
  }

  bool createFolders(std::u16string_view path, std::u16string& error) override {
    const std::filesystem::path folder(encodePath(path));
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    // The second check catches a path that exists but is no folder, which need not be reported as
    // an error by the creation. Then `code` is empty and ENOTDIR supplies the words.
    if (!code && std::filesystem::is_directory(folder, code)) return true;
    error = describeErrno(code ? code.value() : ENOTDIR);
    return false;
  }

  bool mayWriteInto(std::u16string_view folder) override {
    // Making an entry in a folder takes both write and search permission. A missing folder also
    // gives false.
    return ::access(encodePath(folder).c_str(), W_OK | X_OK) == 0;
  }

  FileUser user() override {
    // The effective ids, as these decide what the process may do with files.
    const gid_t group = ::getegid();
    return {::geteuid(), group, groupIsUsersOwn(group)};
  }

  std::unique_ptr<InputFile> openInspected(std::u16string_view path, const PathInspector& inspect,
                                           std::u16string& error) override {
    const int fd = openPosixInspected(encodePath(path), inspect, error);
    if (fd < 0) return nullptr;
    // Reads from the very descriptor the walk ended with. Opening the path again by name could
    // reach another file than the one inspected.
    return std::make_unique<PosixInputFile>(fd);
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  // Built at the first call and shared by all callers; it has no fields, so calls leave no state
  // in it.
  static PosixFileSystem instance;
  return instance;
}

}  // namespace kismo
