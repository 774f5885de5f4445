// BSTR memory on Linux: one malloc'ed block with the length prefix, the
// characters and the terminator, as the hosting's binary interface lays it
// out.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "hosting/bstr.h"

namespace kismo::hosting {

abi::BSTR allocBstr(std::u16string_view text) {
  constexpr std::size_t kMaxChars = (std::numeric_limits<std::uint32_t>::max() - 8) / 2;
  if (text.size() > kMaxChars) return nullptr;
  const std::size_t bytes = text.size() * sizeof(char16_t);
  auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  const auto length = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &length, sizeof length);
  auto* characters = reinterpret_cast<char16_t*>(block + sizeof(std::uint32_t));
  if (bytes != 0) std::memcpy(characters, text.data(), bytes);
  characters[text.size()] = u'\0';
  return characters;
}

void freeBstr(abi::BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

}  // namespace kismo::hosting
