// The index file's bytes: a 24-byte header of big-endian 32-bit words
// (version, count, longest, shortest, flags), the delimiter byte and three
// zero bytes, then every offset of the index as a big-endian 32-bit word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/fortune_index/index_builder.h"

namespace kismo::fortune_index {

// The layout version the fortune server reads.
inline constexpr std::uint32_t kIndexVersion = 1;
inline constexpr std::size_t kIndexHeaderSize = 24;

std::string encodeIndex(const FortuneIndex& index, std::uint32_t version = kIndexVersion);

struct IndexHeader {
  std::uint32_t version = 0;
  std::uint32_t count = 0;
  std::uint32_t longest = 0;
  std::uint32_t shortest = 0;
  std::uint32_t flags = 0;
  char delimiter = 0;
};

// Reads the header at the start of `bytes`; nothing when fewer than 24 bytes.
std::optional<IndexHeader> decodeIndexHeader(std::string_view bytes);

}  // namespace kismo::fortune_index
