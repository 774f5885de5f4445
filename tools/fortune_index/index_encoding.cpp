/*
 * Writes an index as a fixed header followed by its offset table, and reads the header alone back.
 * Both directions must agree on the field order and positions of index_layout.
 */
#include "tools/fortune_index/index_encoding.h"

namespace kismo::fortune_index {
namespace {

using namespace index_layout;

}  // namespace

std::string encodeIndex(const FortuneIndex& index, std::uint32_t version) {
  std::string out;
  out.reserve(kTableAt + kWordSize * index.offsets.size());
  appendWord(out, version);
  appendWord(out, index.count());
  appendWord(out, index.longest);
  appendWord(out, index.shortest);
  appendWord(out, index.flags);
  out.push_back(index.delimiter);
  // Fills the header up to the table with zeros after the one-byte delimiter; otherwise the
  // offsets would start too early.
  out.resize(kTableAt, '\0');
  for (const auto offset : index.offsets) appendWord(out, offset);
  return out;
}

std::optional<IndexHeader> decodeIndexHeader(std::string_view bytes) {
  // Checked first, as the reads below use fixed positions.
  if (bytes.size() < kHeaderSize) return std::nullopt;
  return IndexHeader{wordAt(bytes, kVersionAt),  wordAt(bytes, kNumStrAt), wordAt(bytes, kLongLenAt),
                     wordAt(bytes, kShortLenAt), wordAt(bytes, kFlagsAt),  bytes[kDelimAt]};
}

}  // namespace kismo::fortune_index
