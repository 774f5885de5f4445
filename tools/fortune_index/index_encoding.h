// The index file's bytes (server/index_layout.h), written from an index, and
// its header read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/fortune_index/index_builder.h"

namespace kismo::fortune_index {

// The header and the offsets; the rest of the header is zero bytes.
std::string encodeIndex(const FortuneIndex& index, std::uint32_t version = index_layout::kVersion);

struct IndexHeader {
  std::uint32_t version = 0;
  std::uint32_t count = 0;
  std::uint32_t longest = 0;
  std::uint32_t shortest = 0;
  std::uint32_t flags = 0;
  char delimiter = 0;
};

// Reads the header at the start of `bytes`; nothing when it is cut short.
std::optional<IndexHeader> decodeIndexHeader(std::string_view bytes);

}  // namespace kismo::fortune_index
