// Fuzzes the decoding of file bytes. Whatever the bytes, decoding gives at
// most one character per byte and never an unpaired surrogate, and what it
// gives survives a trip through UTF-8 unchanged; valid UTF-8 comes back
// byte for byte, and plain ASCII stays itself. Decoded in two pieces cut
// where decodableLength says, the bytes give the same text; as a path they
// come back byte for byte, and read as text they are what decodeText gives.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text.h"
#include "testing/fuzz_check.h"

namespace {

bool hasUnpairedSurrogate(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
    const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
    if (low) return true;
    if (high) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return true;
      ++i;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string decoded = kismo::decodeText(bytes);
  FUZZ_CHECK(decoded.size() <= bytes.size());
  FUZZ_CHECK(!hasUnpairedSurrogate(decoded));

  const std::string encoded = kismo::encodeUtf8(decoded);
  FUZZ_CHECK(kismo::decodeText(encoded) == decoded);
  FUZZ_CHECK(kismo::encodeUtf8(kismo::decodeText(encoded)) == encoded);

  bool ascii = true;
  for (const char byte : bytes) ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
  if (ascii) FUZZ_CHECK(decoded == kismo::asciiToU16(bytes) && encoded == bytes);

  FUZZ_CHECK(kismo::isValidUtf8(bytes) == (encoded == bytes));
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  const std::size_t ready = kismo::decodableLength(std::string_view(bytes).substr(0, cut));
  FUZZ_CHECK(ready <= cut && cut - ready <= 3);
  FUZZ_CHECK(kismo::decodeText(bytes.substr(0, ready)) + kismo::decodeText(bytes.substr(ready)) == decoded);
  const std::u16string path = kismo::decodePath(bytes);
  FUZZ_CHECK(kismo::encodePath(path) == bytes);
  FUZZ_CHECK(kismo::textOfPathBytes(path) == decoded);

  // Any UTF-16 text, paired or not, encodes to valid UTF-8.
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const std::string fromUnits = kismo::encodeUtf8(units);
  FUZZ_CHECK(kismo::encodeUtf8(kismo::decodeText(fromUnits)) == fromUnits);
  return 0;
}
