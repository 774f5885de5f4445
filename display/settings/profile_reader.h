// The INI profile reader that the settings are read through, and the two
// readers of a key of the program's INI file built on what it read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/ini_document.h"

namespace kismo {

class FileSystem;

// One reading of an INI file: its keys as they stood when it was read.
class Profile {
 public:
  // The profile of a file that is missing or could not be read: no keys.
  Profile() = default;
  explicit Profile(IniDocument document) : document_(std::move(document)) {}

  // The whole value of `key` in the first section named `section` (both
  // names without regard to case), or nothing when the file, the section or
  // the key is missing.
  std::optional<std::u16string> readValue(std::u16string_view section, std::u16string_view key) const;

 private:
  std::optional<IniDocument> document_;
};

class ProfileReader {
 public:
  virtual ~ProfileReader() = default;

  // Reads the INI file at `path` as it stands now.
  virtual Profile read(std::u16string_view path) = 0;
};

// The reader over INI files: every read opens the file afresh, so a change
// to the file shows at the next read.
class FileProfileReader final : public ProfileReader {
 public:
  explicit FileProfileReader(FileSystem& files) : files_(files) {}
  Profile read(std::u16string_view path) override;

 private:
  FileSystem& files_;
};

// The reader over the process's file system.
ProfileReader& iniFileProfileReader();

// The longest text a key gives back; longer values are cut.
inline constexpr std::size_t kIniTextLimit = 255;

// A text key of the profile, cut to 255 characters; nothing when the key is
// missing.
std::optional<std::u16string> readIniText(const Profile& profile, std::u16string_view section,
                                          std::u16string_view key);

// A text key of the profile, cut to 255 characters; `fallback` when the key is
// missing. The fallback itself is never cut: it is the program's own value
// (a default path may well be longer than 255 characters here).
std::u16string sReadIni(const Profile& profile, std::u16string_view section, std::u16string_view key,
                        std::u16string_view fallback);

// An integer key of the profile: optional blanks, an optional sign and the
// decimal digits up to the first other character (none: 0), held to the
// 32-bit range; `fallback` when the key is missing.
std::int32_t iReadIni(const Profile& profile, std::u16string_view section, std::u16string_view key,
                      std::int32_t fallback);

}  // namespace kismo
