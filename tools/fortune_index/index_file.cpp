/*
 * Reads a fortune text in pieces into an IndexBuilder, refuses texts that give no useful index,
 * and writes the encoded result through a FileSystem. indexTextFile opens the file and leaves the
 * rest to indexText, which a caller with an open text can use directly. Failures come back as an
 * empty result or false, with a sentence in error.
 */
#include "tools/fortune_index/index_file.h"

#include "common/text.h"
#include "tools/fortune_index/index_encoding.h"

namespace kismo::fortune_index {

std::string describeDelimiter(char delimiter) {
  const auto byte = static_cast<unsigned char>(delimiter);
  // Space (32) and DEL (127) are shown by number, as a quoted one would be hard to read.
  if (byte > 32 && byte < 127) return std::string("'") + delimiter + "'";
  return "byte " + std::to_string(byte);
}

std::string tooLargeMessage(const std::string& textPath) {
  return textPath + " is too large: an index reaches " + std::to_string(kLargestTextSize) +
         " bytes of text at most";
}

std::optional<FortuneIndex> indexTextFile(FileSystem& files, const std::string& textPath,
                                          char delimiter, std::string& error) {
  const std::u16string path = decodePath(textPath);
  std::u16string why;
  auto text = files.isOrdinaryFile(path) ? files.openRead(path, why) : nullptr;
  if (!text) {
    // An empty reason is what remains when openRead was not called because the path is no ordinary
    // file.
    error = "cannot read " + textPath + ": " + (why.empty() ? "not an ordinary file" : encodeUtf8(why));
    return std::nullopt;
  }
  return indexText(*text, textPath, delimiter, error);
}

std::optional<FortuneIndex> indexText(InputFile& text, const std::string& textPath, char delimiter,
                                      std::string& error, const TextPieceSink& sink) {
  IndexBuilder builder(delimiter);
  char buffer[65536];
  for (;;) {
    const auto count = text.read(buffer, sizeof buffer);
    if (count < 0) {
      error = "cannot read " + textPath + ": " + encodeUtf8(text.error());
      return std::nullopt;
    }
    if (count == 0) break;
    const std::string_view piece(buffer, static_cast<std::size_t>(count));
    // The builder goes first, so a piece that passes the size limit never reaches the sink.
    // Earlier pieces have reached it by then, and a caller that copies must discard them on
    // failure.
    if (!builder.add(piece)) {
      error = tooLargeMessage(textPath);
      return std::nullopt;
    }
    if (sink && !sink(piece, error)) return std::nullopt;
  }
  // Tested before the delimiter lines, which an empty text lacks as well, so that the message
  // names the real cause.
  if (builder.textSize() == 0) {
    error = textPath + " is empty";
    return std::nullopt;
  }
  if (!builder.sawDelimiterLine()) {
    error = textPath + " has no delimiter lines (" + describeDelimiter(delimiter) +
            " alone on a line), so it would be one single fortune; name its delimiter with -c";
    return std::nullopt;
  }
  FortuneIndex index = builder.finish();
  // A text such as "%\n%\n" passes the check above and still has no fortune.
  if (index.count() == 0) {
    error = textPath + " holds only delimiter lines and no fortune";
    return std::nullopt;
  }
  return index;
}

bool writeIndexFile(FileSystem& files, const FortuneIndex& index, const std::string& datPath,
                    std::string& error, Flush flush) {
  std::u16string why;
  auto file = files.openWrite(decodePath(datPath), WriteTarget::fileInsteadOfLink, why);
  // The steps stop at the first failure; only a successful close makes the write count. The
  // message then comes from the file, or from why if it never opened.
  if (file && file->write(encodeIndex(index)) && (flush == Flush::now ? file->close() : file->closeUnflushed())) {
    return true;
  }
  error = "cannot write " + datPath + ": " + encodeUtf8(file ? file->error() : why);
  return false;
}

}  // namespace kismo::fortune_index
