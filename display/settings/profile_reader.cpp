/*
 * Looks up INI keys across a stack of files read earlier, where the first file that has a key
 * wins. readProfile builds the stack in the order of its list, and the text and integer readers
 * then query it without touching the disk again. Both the value and the name of its file come from
 * the same search, so they agree.
 */
#include "display/settings/profile_reader.h"

#include <algorithm>
#include <limits>

#include "common/file_system.h"
#include "common/ini_document.h"

namespace kismo {

void Profile::addBelow(Profile below) {
  // Appending keeps the precedence: layers already here are searched before the added ones, which
  // keep their own order.
  for (auto& layer : below.layers_) layers_.push_back(std::move(layer));
}

const Profile::Layer* Profile::layerWith(std::u16string_view section, std::u16string_view key) const {
  for (const Layer& layer : layers_) {
    if (layer.document.find(section, key)) return &layer;
  }
  // Callers must test for null; a pointer returned above aims into layers_ and may dangle once
  // addBelow grows it.
  return nullptr;
}

std::optional<std::u16string> Profile::readValue(std::u16string_view section, std::u16string_view key) const {
  const Layer* layer = layerWith(section, key);
  if (layer == nullptr) return std::nullopt;
  return layer->document.find(section, key);
}

std::u16string Profile::fileOf(std::u16string_view section, std::u16string_view key) const {
  const Layer* layer = layerWith(section, key);
  return layer != nullptr ? layer->file : std::u16string();
}

Profile FileProfileReader::read(std::u16string_view path) {
  auto document = loadIniFile(files_, path);
  // A file that does not load gives a profile without layers, so adding it in readProfile changes
  // nothing.
  return document ? Profile(std::u16string(path), std::move(*document)) : Profile();
}

Profile readProfile(ProfileReader& reader, const std::vector<std::u16string>& files) {
  Profile profile;
  for (const auto& file : files) profile.addBelow(reader.read(file));
  return profile;
}

ProfileReader& iniFileProfileReader() {
  // Built at the first call and kept until the process ends, so the returned reference stays
  // usable between calls.
  static FileProfileReader reader(systemFileSystem());
  return reader;
}

std::optional<std::u16string> readIniText(const Profile& profile, std::u16string_view section,
                                          std::u16string_view key) {
  auto value = profile.readValue(section, key);
  // The limit counts UTF-16 units: a value of 300 keeps its first 255.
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
  // The clamp works in 64 bits before narrowing, so 3000000000 becomes 2147483647 instead of
  // wrapping to a negative number.
  return static_cast<std::int32_t>(std::clamp(parseIniInteger(*value), kLow, kHigh));
}

}  // namespace kismo
