/*
 * Reads the heading text and writes the last-fortune file through a FileSystem. Files are handled
 * as bytes and callers get or give UTF-16 text. Failures are reported as the action, the quoted
 * path and the reason.
 */
#include "display/last_fortune_file.h"

#include <array>

#include "common/file_system.h"
#include "common/text.h"

namespace kismo {
namespace {

std::u16string describe(std::u16string_view action, std::u16string_view path,
                        std::u16string_view reason) {
  return std::u16string(action) + u" \"" + std::u16string(path) + u"\": " +
         std::u16string(reason);
}

}  // namespace

std::optional<std::u16string> readPrependText(FileSystem& files, std::u16string_view path,
                                              std::u16string& error) {
  if (path.empty() || !files.isOrdinaryFile(path)) return std::u16string();
  std::u16string reason;
  const auto file = files.openRead(path, reason);
  if (!file) {
    error = describe(u"Cannot open", path, reason);
    return std::nullopt;
  }
  std::string bytes;
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const auto count = file->read(buffer.data(), buffer.size());
    if (count < 0) {
      error = describe(u"Cannot read", path, file->error());
      return std::nullopt;
    }
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(count));
    const auto nul = chunk.find('\0');
    // Without a NUL, nul is npos and the whole chunk is added. Decoding waits until after the
    // loop, since a character of several bytes may be split between two reads.
    bytes += chunk.substr(0, nul);
    if (count == 0 || nul != std::string_view::npos) break;
  }
  return decodeText(bytes);
}

bool writeLastFortune(FileSystem& files, std::u16string_view path, std::u16string_view prepend,
                      std::u16string_view fortune, std::u16string& error) {
  std::u16string reason;
  const auto file = files.openWrite(path, reason);
  if (!file) {
    error = describe(u"Cannot create", path, reason);
    return false;
  }
  std::string content;
  if (!prepend.empty()) content = encodeUtf8(prepend) + "\r\n";
  content += encodeUtf8(fortune) + "\r\n";
  // The result of close counts too, because a write error may show up only then.
  if (!file->write(content) || !file->close()) {
    error = describe(u"Cannot write", path, file->error());
    return false;
  }
  return true;
}

}  // namespace kismo
