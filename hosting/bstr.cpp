/*
 * Reads a BSTR's length from the 32-bit byte count stored just before its characters, and copies
 * text by that count, so embedded zeros survive.
 */
#include "hosting/bstr.h"

#include <cstring>

namespace kismo::hosting {
namespace {

std::uint32_t* prefixOf(abi::BSTR text) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

}  // namespace

std::uint32_t bstrLength(abi::BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, prefixOf(text), sizeof bytes);
  return bytes / sizeof(char16_t);
}

std::u16string bstrToString(abi::BSTR text) {
  return text == nullptr ? std::u16string() : std::u16string(text, bstrLength(text));
}

}  // namespace kismo::hosting
