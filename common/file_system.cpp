#include "common/file_system.h"

namespace kismo {

std::optional<std::string> FileSystem::readWholeFile(std::u16string_view path) {
  if (!isOrdinaryFile(path)) return std::nullopt;
  std::u16string error;
  auto file = openRead(path, error);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const auto count = file->read(buffer, sizeof buffer);
    if (count < 0) return std::nullopt;
    if (count == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace kismo
