/*
 * Writes each text as UTF-8 to one of two streams and flushes it, so it is out before the caller
 * goes on; the event loop returns at once, with a stored display error or after one key for the
 * sink.
 */
#include "display/layer/console_window_services.h"

#include <string>

#include "common/text.h"

namespace kismo {
namespace {

void printLines(std::FILE* stream, std::u16string_view prefix, std::u16string_view text) {
  std::u16string line(prefix);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR right before an LF is dropped; a lone CR is kept.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    line += text[i];
  }
  line += u'\n';
  const std::string bytes = encodeUtf8(line);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

}  // namespace

void ConsoleWindowServices::sDisplay(std::u16string_view text, std::int32_t, std::int32_t) {
  printLines(output_, u"", text);
}

void ConsoleWindowServices::messageBox(std::u16string_view text, int) {
  printLines(errors_, u"Kismo: ", text);
}

int ConsoleWindowServices::runEventLoop() {
  if (!displayError_.empty()) {
    printLines(errors_, u"Kismo: ", displayError_);
    return 1;
  }
  if (sink_ != nullptr) sink_->onCharacterKey();
  return 0;
}

}  // namespace kismo
