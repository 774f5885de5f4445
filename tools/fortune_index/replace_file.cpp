/*
 * Replaces a file or a symbolic link by preparing the new one under a temporary name in the same
 * folder and renaming it over the old. Readers of the path therefore see the old entry or the
 * complete new one. If a step fails, the path keeps what it had and error receives the system's
 * text for the failure.
 */
#include "tools/fortune_index/replace_file.h"

#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kismo::fortune_index {
namespace {

bool fail(std::string& error, int code) {
  error = std::strerror(code);
  return false;
}

// A unique name for a new file beside `path`, hidden so that a listing of
// the directory never picks it up half done.
std::string siblingTemplate(const std::string& path) {
  const std::filesystem::path target(path);
  // "/d/a.dat" becomes "/d/.a.dat.XXXXXX". Staying in the same folder lets rename work, as it
  // cannot cross file systems.
  return (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
}

mode_t creationMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
  // 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  std::string temporary = siblingTemplate(path);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(error, errno);
  // mkostemp creates the file with mode 0600, hence the fchmod. fsync comes before the rename, so
  // that the new name does not precede its data on disk.
  const bool written = ::fchmod(fd, creationMode()) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved now because close may overwrite errno.
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    const int code = written ? errno : writeError;
    ::unlink(temporary.c_str());
    return fail(error, code);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return fail(error, code);
  }
  return true;
}

bool replaceSymlink(const std::string& path, const std::string& target, std::string& error) {
  // mkstemp reserves a unique name; the link then takes that name's place.
  std::string temporary = siblingTemplate(path);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(error, errno);
  ::close(fd);
  ::unlink(temporary.c_str());
  if (::symlink(target.c_str(), temporary.c_str()) != 0) return fail(error, errno);
  // rename replaces a link at path itself, not the file it points to.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return fail(error, code);
  }
  return true;
}

}  // namespace kismo::fortune_index
