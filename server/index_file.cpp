#include "server/index_file.h"

#include <algorithm>

namespace kismo {
namespace {

constexpr std::int64_t kHeaderSize = 24;
constexpr std::int32_t kAcceptedVersion = 1;

}  // namespace

std::optional<std::uint8_t> IndexFileReader::nextByte() {
  if (position_ == size_) {
    const auto count = file_.read(buffer_.data(), buffer_.size());
    if (count <= 0) return std::nullopt;
    position_ = 0;
    size_ = static_cast<std::size_t>(count);
  }
  return static_cast<std::uint8_t>(buffer_[position_++]);
}

std::int32_t lReadNetLong(IndexFileReader& file) {
  std::uint32_t bytes = 0;
  for (int i = 0; i < 4; ++i) {
    const auto byte = file.nextByte();
    if (!byte) return 0;
    bytes = (bytes << 8) | *byte;
  }
  const auto magnitude = static_cast<std::int32_t>(bytes & 0x7FFFFFFFu);
  return (bytes & 0x80000000u) != 0 ? -magnitude : magnitude;
}

bool bReadDatHeader(FileSystem& files, FortuneFileRec& rec) {
  std::u16string error;
  const auto file = files.openRead(rec.sDatFile, error);
  if (!file) return false;
  IndexFileReader reader(*file);
  rec.lVersion = lReadNetLong(reader);
  if (rec.lVersion != kAcceptedVersion) return false;
  rec.lNumStr = lReadNetLong(reader);
  rec.lLongLen = lReadNetLong(reader);
  rec.lShortLen = lReadNetLong(reader);
  rec.lFlags = lReadNetLong(reader);
  const auto delimiter = reader.nextByte();
  if (!delimiter) return false;
  rec.bDelim = *delimiter;
  return true;
}

std::int32_t lGetFortuneOffset(FileSystem& files, const FortuneFileRec& rec, std::int32_t n) {
  std::u16string error;
  const auto file = files.openRead(rec.sDatFile, error);
  if (!file) return 0;
  const std::int64_t entry = kHeaderSize + 4 * (static_cast<std::int64_t>(std::max(n, 1)) - 1);
  if (!file->seek(entry)) return 0;
  IndexFileReader reader(*file);
  return lReadNetLong(reader);
}

}  // namespace kismo
