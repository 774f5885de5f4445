// GUIDs as text: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper-case hex.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "hosting/component_abi.h"

namespace kismo::hosting {

// The braced text of `id`; constexpr so that embedded data can be built at
// compile time.
constexpr std::array<char, 38> guidChars(const abi::GUID& id) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<char, 38> text{};
  std::size_t at = 0;
  auto put = [&](char c) { text[at++] = c; };
  auto hex = [&](std::uint64_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) put(kDigits[(value >> shift) & 0xF]);
  };
  put('{');
  hex(id.data1, 8);
  put('-');
  hex(id.data2, 4);
  put('-');
  hex(id.data3, 4);
  put('-');
  for (int i = 0; i < 8; ++i) {
    if (i == 2) put('-');
    hex(id.data4[i], 2);
  }
  put('}');
  return text;
}

inline std::string guidToString(const abi::GUID& id) {
  const auto text = guidChars(id);
  return std::string(text.begin(), text.end());
}

std::u16string guidToU16(const abi::GUID& id);

// Reads the braced form, hex digits in either case; nothing for anything
// else (blanks around it are not allowed either).
std::optional<abi::GUID> parseGuid(std::u16string_view text);

}  // namespace kismo::hosting
