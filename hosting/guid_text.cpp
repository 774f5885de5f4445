/*
 * Converts GUIDs between their struct form and braced UTF-16 text. Formatting widens the ASCII
 * text that the header builds. Parsing checks the length and punctuation first, then reads each
 * hex group at its fixed position, so readHex never indexes outside the text.
 */
#include "hosting/guid_text.h"

#include "common/text.h"

namespace kismo::hosting {
namespace {

// Reads `digits` hex digits at `position`; nothing when one is not hex.
std::optional<std::uint64_t> readHex(std::u16string_view text, std::size_t position, int digits) {
  std::uint64_t value = 0;
  for (int i = 0; i < digits; ++i) {
    const char16_t c = text[position + i];
    int digit = 0;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      return std::nullopt;
    }
    // At most eight digits are asked for, so the 64-bit value cannot overflow.
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace

std::u16string guidToU16(const abi::GUID& id) { return asciiToU16(guidToString(id)); }

std::optional<abi::GUID> parseGuid(std::u16string_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters.
  if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' ||
      text[14] != u'-' || text[19] != u'-' || text[24] != u'-') {
    return std::nullopt;
  }
  const auto data1 = readHex(text, 1, 8);
  const auto data2 = readHex(text, 10, 4);
  const auto data3 = readHex(text, 15, 4);
  if (!data1 || !data2 || !data3) return std::nullopt;
  abi::GUID id{static_cast<std::uint32_t>(*data1), static_cast<std::uint16_t>(*data2),
               static_cast<std::uint16_t>(*data3), {}};
  // Where each data4 byte starts in the text: 20 and 22 lie in the fourth group, and the jump to
  // 25 steps over the hyphen at 24.
  constexpr std::size_t kBytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    const auto byte = readHex(text, kBytePositions[i], 2);
    if (!byte) return std::nullopt;
    id.data4[i] = static_cast<std::uint8_t>(*byte);
  }
  return id;
}

}  // namespace kismo::hosting
