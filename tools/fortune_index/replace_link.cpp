#include "tools/fortune_index/replace_link.h"

#include <stdlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kismo::fortune_index {
namespace {

bool fail(std::string& error, int code) {
  error = std::strerror(code);
  return false;
}

// A unique name for a new entry beside `path`, hidden so that a listing of
// the directory never picks it up half done.
std::string siblingTemplate(const std::string& path) {
  const std::filesystem::path target(path);
  return (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
}

}  // namespace

bool replaceSymlink(const std::string& path, const std::string& target, std::string& error) {
  // mkstemp reserves a unique name; the link then takes that name's place.
  std::string temporary = siblingTemplate(path);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(error, errno);
  ::close(fd);
  ::unlink(temporary.c_str());
  if (::symlink(target.c_str(), temporary.c_str()) != 0) return fail(error, errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return fail(error, code);
  }
  return true;
}

}  // namespace kismo::fortune_index
