/*
 * Converts UTF-16 text to the ANSI code page of the system, and passes bytes through unchanged.
 */
#include <windows.h>

#include "common/system_text.h"

namespace kismo {

std::string encodeSystemText(std::u16string_view text) {
  // WideCharToMultiByte treats a length of zero as an error, so empty text returns early.
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  const int size = ::WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::string systemTextOfBytes(std::string_view bytes) { return std::string(bytes); }

}  // namespace kismo
