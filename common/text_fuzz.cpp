// Fuzzes the decoding of file bytes. Whatever the bytes, decoding gives at
// most one character per byte and never an unpaired surrogate, and what it
// gives survives a trip through UTF-8 unchanged; valid UTF-8 comes back
// byte for byte, and plain ASCII stays itself.
#include <cstdint>
#include <string>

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

  // Any UTF-16 text, paired or not, encodes to valid UTF-8.
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const std::string fromUnits = kismo::encodeUtf8(units);
  FUZZ_CHECK(kismo::encodeUtf8(kismo::decodeText(fromUnits)) == fromUnits);
  return 0;
}
