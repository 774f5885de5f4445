/*
 * Stores bytes under a temporary name and renames that file over the target only once write, fsync
 * and close have all succeeded. The first failing step ends the chain. Its errno is saved at once,
 * since the cleanup calls may overwrite it before the message is built.
 */
#include "common/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/text.h"

namespace kismo {
namespace {

// A write may take only part of the bytes, so the loop drops what was taken and goes on; an
// interrupted call is repeated.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

bool replaceFileAtomically(std::u16string_view path, std::string_view bytes,
                           std::u16string& error) {
  const std::string target = encodeUtf8(path);
  std::string temporary = target + ".XXXXXX";
  // Fills in the X's in place, so `temporary` names the real file from here on.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::u16string(path) + u": " + decodeText(std::strerror(errno));
    return false;
  }
  bool stored = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int failure = stored ? 0 : errno;
  if (::close(fd) != 0 && stored) {
    stored = false;
    failure = errno;
  }
  if (stored && ::rename(temporary.c_str(), target.c_str()) != 0) {
    stored = false;
    failure = errno;
  }
  if (!stored) {
    ::unlink(temporary.c_str());
    error = std::u16string(path) + u": " + decodeText(std::strerror(failure));
  }
  return stored;
}

}  // namespace kismo
