#include "tools/fortune_index/index_encoding.h"

namespace kismo::fortune_index {
namespace {

void appendWord(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t wordAt(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

std::string encodeIndex(const FortuneIndex& index, std::uint32_t version) {
  std::string out;
  out.reserve(kIndexHeaderSize + 4 * index.offsets.size());
  appendWord(out, version);
  appendWord(out, index.count());
  appendWord(out, index.longest);
  appendWord(out, index.shortest);
  appendWord(out, index.flags);
  out.push_back(index.delimiter);
  out.append(3, '\0');
  for (const auto offset : index.offsets) appendWord(out, offset);
  return out;
}

std::optional<IndexHeader> decodeIndexHeader(std::string_view bytes) {
  if (bytes.size() < kIndexHeaderSize) return std::nullopt;
  return IndexHeader{wordAt(bytes, 0), wordAt(bytes, 4),  wordAt(bytes, 8),
                     wordAt(bytes, 12), wordAt(bytes, 16), bytes[20]};
}

}  // namespace kismo::fortune_index
