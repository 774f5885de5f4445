#include "display/settings/profile_reader.h"

#include <algorithm>
#include <limits>

#include "common/file_system.h"
#include "common/ini_document.h"

namespace kismo {

std::optional<std::u16string> Profile::readValue(std::u16string_view section, std::u16string_view key) const {
  if (!document_) return std::nullopt;
  return document_->find(section, key);
}

Profile FileProfileReader::read(std::u16string_view path) {
  auto document = loadIniFile(files_, path);
  return document ? Profile(std::move(*document)) : Profile();
}

ProfileReader& iniFileProfileReader() {
  static FileProfileReader reader(systemFileSystem());
  return reader;
}

std::optional<std::u16string> readIniText(const Profile& profile, std::u16string_view section,
                                          std::u16string_view key) {
  auto value = profile.readValue(section, key);
  if (value && value->size() > kIniTextLimit) value->resize(kIniTextLimit);
  return value;
}

std::u16string sReadIni(const Profile& profile, std::u16string_view section, std::u16string_view key,
                        std::u16string_view fallback) {
  auto value = readIniText(profile, section, key);
  return value ? std::move(*value) : std::u16string(fallback);
}

std::int32_t iReadIni(const Profile& profile, std::u16string_view section, std::u16string_view key,
                      std::int32_t fallback) {
  const auto value = profile.readValue(section, key);
  if (!value) return fallback;
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(parseIniInteger(*value), kLow, kHigh));
}

}  // namespace kismo
