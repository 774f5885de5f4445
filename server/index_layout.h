// The layout of a fortune database's index file, in one place: the server
// reads it (server/index_file.h), fortune-index writes it
// (tools/fortune_index/index_encoding.h), and test fixtures patch it.
//
// A 24-byte header of big-endian 32-bit words (layout version, fortune
// count, longest and shortest length in bytes, flags), the delimiter byte
// and three bytes never read; then the offset table, one big-endian word
// per fortune giving where in the text it starts, and after the last
// fortune the text's size.
//
// The server reads every word as sign and magnitude: the top bit is the
// sign, the other 31 bits the magnitude, so FF FF FF FF is -2147483647.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kismo::index_layout {

inline constexpr std::size_t kVersionAt = 0;
inline constexpr std::size_t kNumStrAt = 4;
inline constexpr std::size_t kLongLenAt = 8;
inline constexpr std::size_t kShortLenAt = 12;
inline constexpr std::size_t kFlagsAt = 16;
inline constexpr std::size_t kDelimAt = 20;
inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::size_t kTableAt = kHeaderSize;
inline constexpr std::size_t kWordSize = 4;

// The only layout version the server reads, and the one fortune-index writes.
inline constexpr std::uint32_t kVersion = 1;

// The flag bit that marks a text stored rotated by ROT13.
inline constexpr std::uint32_t kRotatedFlag = 4;

inline constexpr std::uint32_t kSignBit = 0x80000000u;

// Where the table entry of fortune n (1-based) starts.
constexpr std::int64_t entryAt(std::int64_t n) {
  return static_cast<std::int64_t>(kTableAt + kWordSize * static_cast<std::size_t>(n - 1));
}

inline void appendWord(std::string& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((word >> shift) & 0xFF));
}

// The word at `at`; `bytes` must hold its four bytes.
inline std::uint32_t wordAt(std::string_view bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < kWordSize; ++i) word = (word << 8) | static_cast<unsigned char>(bytes[at + i]);
  return word;
}

constexpr std::int32_t signAndMagnitude(std::uint32_t word) {
  const auto magnitude = static_cast<std::int32_t>(word & ~kSignBit);
  return (word & kSignBit) != 0 ? -magnitude : magnitude;
}

// The word that reads as `value` (-2147483648 has none; it gives -2147483647's).
constexpr std::uint32_t wordOfSignAndMagnitude(std::int32_t value) {
  const std::int64_t wide = value;
  const auto magnitude = static_cast<std::uint32_t>(wide < 0 ? (-wide > 0x7FFFFFFF ? 0x7FFFFFFF : -wide) : wide);
  return magnitude | (value < 0 ? kSignBit : 0u);
}

}  // namespace kismo::index_layout
