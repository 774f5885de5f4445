/*
 * Writes the last fortune by streaming the prepend file, if there is one, through PrependCopy into
 * the output and then adding the fortune. The prepend file is opened first, so a failure there
 * comes before the output is touched. Each failure is reported as an action, a path and the
 * system's reason.
 */
#include "display/program/last_fortune_file.h"

#include <array>
#include <memory>

#include "common/file_system.h"
#include "common/system_text.h"
#include "common/text.h"

namespace kismo {
namespace {

std::u16string describe(std::u16string_view action, std::u16string_view path,
                        std::u16string_view reason) {
  return std::u16string(action) + u" \"" + std::u16string(path) + u"\": " +
         std::u16string(reason);
}

// Copies the prepend text into `out` in the system's code page, piece by piece, and ends it
// with CR LF when it is not empty.
class PrependCopy {
 public:
  PrependCopy(InputFile& in, OutputFile& out) : in_(in), out_(out) {}

  enum class Result { copied, readFailed, writeFailed };

  Result run() {
    std::array<char, 64 * 1024> buffer;
    std::string pending;  // an unfinished UTF-8 sequence at the end of a piece
    for (;;) {
      const auto count = in_.read(buffer.data(), buffer.size());
      if (count < 0) return Result::readFailed;
      std::string_view piece(buffer.data(), static_cast<std::size_t>(count));
      const auto nul = piece.find('\0');
      // A read of 0 bytes is the end of the file; a NUL ends the text even in the middle of a
      // piece, and what follows it is never read.
      const bool last = count == 0 || nul != std::string_view::npos;
      pending += piece.substr(0, nul);
      // If a piece ends in C3, the first byte of C3 A9, that byte waits in pending and leads the
      // next piece. At the end everything goes out, since nothing more can complete a sequence.
      const auto ready = last ? pending.size() : decodableLength(pending);
      if (!emit(std::string_view(pending).substr(0, ready))) return Result::writeFailed;
      pending.erase(0, ready);
      if (last) break;
    }
    return wroteAny_ && !out_.write("\r\n") ? Result::writeFailed : Result::copied;
  }

 private:
  bool emit(std::string_view bytes) {
    // Returning before the flag is set keeps an empty text, or one that starts with NUL, from
    // adding a blank line.
    if (bytes.empty()) return true;
    wroteAny_ = true;
    return out_.write(systemTextOfBytes(bytes));
  }

  InputFile& in_;
  OutputFile& out_;
  bool wroteAny_ = false;
};

}  // namespace

Status saveLastFortune(FileSystem& files, std::u16string_view path, std::u16string_view prependPath,
                       std::u16string_view fortune) {
  std::u16string reason;
  std::unique_ptr<InputFile> prepend;
  if (!prependPath.empty() && files.isOrdinaryFile(prependPath)) {
    prepend = files.openRead(prependPath, reason);
    if (!prepend) return failure(describe(u"Cannot open", prependPath, reason));
  }
  const auto file = files.openWrite(path, WriteTarget::fileOrDevice, reason);
  if (!file) return failure(describe(u"Cannot create", path, reason));
  if (prepend) {
    switch (PrependCopy(*prepend, *file).run()) {
      case PrependCopy::Result::copied:
        break;
      case PrependCopy::Result::readFailed:
        return failure(describe(u"Cannot read", prependPath, prepend->error()));
      case PrependCopy::Result::writeFailed:
        return failure(describe(u"Cannot write", path, file->error()));
    }
  }
  // close() runs only after a successful write, and its failure counts as a failed write, so
  // success is not reported before the file is closed.
  if (!file->write(encodeSystemText(fortune) + "\r\n") || !file->close()) {
    return failure(describe(u"Cannot write", path, file->error()));
  }
  return {};
}

}  // namespace kismo
