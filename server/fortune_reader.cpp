#include "server/fortune_reader.h"

#include <optional>
#include <string_view>

#include "common/text.h"
#include "server/length_window.h"
#include "server/server_messages.h"

namespace kismo {
namespace {

constexpr std::size_t kChunkSize = 128;
constexpr std::u16string_view kLabel = u"bReadFortune";
constexpr std::u16string_view kExpandedTab = u"        ";
constexpr std::u16string_view kPastEndOfFile = u"Input past end of file";

bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The bytes of one fortune as they come from the file, gathered chunk by
// chunk until the end marker or the end of the file.
class FortuneBytes {
 public:
  explicit FortuneBytes(std::uint8_t delim) : marker_{'\n', static_cast<char>(delim)} {}

  // Adds a chunk; true once the end marker has been seen.
  bool append(std::string_view chunk) {
    const std::size_t searchFrom = bytes_.empty() ? 0 : bytes_.size() - 1;
    bytes_.append(chunk);
    const std::size_t found = bytes_.find(std::string_view(marker_, 2), searchFrom);
    if (found != std::string::npos) {
      bytes_.resize(found);
      return true;
    }
    countCharactersBefore(bytes_.size() - 1);
    return false;
  }

  // At the end of the file, the line feed that ends the last line goes.
  void dropFinalLineFeed() {
    if (!bytes_.empty() && bytes_.back() == '\n') bytes_.pop_back();
  }

  // Every byte that does not continue a UTF-8 sequence decodes to at least
  // one character of its own, so this many characters lie before the last
  // byte whatever follows. The last byte may start the end marker.
  std::size_t charactersAtLeast() const { return characters_; }

  const std::string& bytes() const { return bytes_; }

 private:
  void countCharactersBefore(std::size_t end) {
    for (; counted_ < end; ++counted_) {
      if (!isUtf8Continuation(bytes_[counted_])) ++characters_;
    }
  }

  char marker_[2];
  std::string bytes_;
  std::size_t counted_ = 0;
  std::size_t characters_ = 0;
};

// The normal form of a decoded fortune, or nothing when it would be longer
// than 32767 characters.
std::optional<std::u16string> normalForm(std::u16string_view decoded) {
  std::size_t length = decoded.size();
  for (const char16_t c : decoded) {
    if (c == u'\t') length += kExpandedTab.size() - 1;
    if (c == u'\n') length += 1;
  }
  if (length > static_cast<std::size_t>(kLargestInteger)) return std::nullopt;
  std::u16string normal;
  normal.reserve(length);
  for (const char16_t c : decoded) {
    if (c == u'\t') {
      normal += kExpandedTab;
    } else {
      if (c == u'\n') normal += u'\r';
      normal += c;
    }
  }
  return normal;
}

bool fail(std::u16string& sLastError, std::u16string_view description) {
  sLastError = errorMessage(kLabel, description);
  return false;
}

}  // namespace

bool bReadFortune(InputFile& file, std::u16string& text, std::uint8_t delim,
                  std::int16_t& iLastLen, std::u16string& sLastError) {
  FortuneBytes fortune(delim);
  bool markerFound = false;
  char chunk[kChunkSize];
  while (!markerFound) {
    const auto count = file.read(chunk, sizeof chunk);
    if (count < 0) return fail(sLastError, file.error());
    if (count == 0) {
      // An offset at or past the end of the text points at no fortune: the
      // index and the text no longer belong together.
      if (fortune.bytes().empty()) return fail(sLastError, kPastEndOfFile);
      break;
    }
    markerFound = fortune.append(std::string_view(chunk, static_cast<std::size_t>(count)));
    // Past 32767 characters no position or length can be stored.
    if (fortune.charactersAtLeast() > static_cast<std::size_t>(kLargestInteger)) {
      return fail(sLastError, kOverflow);
    }
  }
  if (!markerFound) fortune.dropFinalLineFeed();

  const std::u16string decoded = decodeText(fortune.bytes());
  // The marker's position, counted from 1, must fit an Integer too.
  if (markerFound && decoded.size() + 1 > static_cast<std::size_t>(kLargestInteger)) {
    return fail(sLastError, kOverflow);
  }
  const auto normal = normalForm(decoded);
  if (!normal) return fail(sLastError, kOverflow);
  text += *normal;
  iLastLen = static_cast<std::int16_t>(normal->size());
  return true;
}

}  // namespace kismo
