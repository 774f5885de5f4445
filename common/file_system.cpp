/*
 * Implements the calls that file systems share on top of their virtual ones. A whole read checks
 * the kind of file before opening it, then gathers chunks of 64 KiB until the end, an error or the
 * limit. The overload without a limit and exists() drop the reason for a failure.
 */
#include "common/file_system.h"

#include <limits>

#include "common/text.h"

namespace kismo {
namespace {

// Whole MiB are shown as such, other sizes in bytes: 16777216 gives "16 MiB", 1000 gives "1000
// bytes".
std::u16string sizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  if (bytes % kMiB == 0) return asciiToU16(std::to_string(bytes / kMiB) + " MiB");
  return asciiToU16(std::to_string(bytes) + " bytes");
}

}  // namespace

std::u16string fileTooLargeMessage(std::u16string_view path, std::size_t limit) {
  return std::u16string(path) + u": larger than " + sizeText(limit) + u", more than such a file may hold";
}

bool FileSystem::exists(std::u16string_view path) {
  std::u16string ignored;
  return status(path, ignored).has_value();
}

std::optional<std::string> FileSystem::readWholeFile(std::u16string_view path, std::u16string& error,
                                                     std::size_t limit) {
  const std::u16string named = std::u16string(path) + u": ";
  std::u16string why;
  std::unique_ptr<InputFile> file;
  // Otherwise status() either gives the reason itself or finds something there of another kind.
  if (isOrdinaryFile(path)) {
    file = openRead(path, why);
  } else if (status(path, why)) {
    why = u"not an ordinary file";
  }
  if (!file) {
    error = named + why;
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const auto count = file->read(buffer, sizeof buffer);
    if (count < 0) {
      error = named + file->error();
      return std::nullopt;
    }
    if (count == 0) return bytes;
    // `bytes` never outgrows `limit`, so the subtraction cannot wrap. With a limit of 10 and 8
    // bytes held, 2 more pass and 3 are refused.
    if (static_cast<std::size_t>(count) > limit - bytes.size()) {
      error = fileTooLargeMessage(path, limit);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

std::optional<std::string> FileSystem::readWholeFile(std::u16string_view path) {
  std::u16string ignored;
  return readWholeFile(path, ignored, std::numeric_limits<std::size_t>::max());
}

}  // namespace kismo
