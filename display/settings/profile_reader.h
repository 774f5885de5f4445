// The INI profile reader that the settings are read through, and the two
// readers of a key of the program's INI file built on what it read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ini_document.h"

namespace kismo {

class FileSystem;

// One reading of the program's INI files: their keys as they stood when
// they were read. A key comes from the first file that has it, so a user's
// file may hold only the keys it changes and the installation's gives the
// rest.
class Profile {
 public:
  // The profile of no file, or of one that is missing or unreadable: no keys.
  Profile() = default;
  Profile(std::u16string file, IniDocument document) { layers_.push_back({std::move(file), std::move(document)}); }

  // Adds the files of `below`, whose keys count only where these lack them.
  void addBelow(Profile below);

  // The whole value of `key` in the first section named `section` (both
  // names without regard to case) of the first file that has it, or nothing
  // when no file has the key.
  std::optional<std::u16string> readValue(std::u16string_view section, std::u16string_view key) const;

  // The file that gives `key`; empty when none does.
  std::u16string fileOf(std::u16string_view section, std::u16string_view key) const;

 private:
  struct Layer {
    std::u16string file;
    IniDocument document;
  };
  const Layer* layerWith(std::u16string_view section, std::u16string_view key) const;

  std::vector<Layer> layers_;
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

// The files read in order into one profile.
Profile readProfile(ProfileReader& reader, const std::vector<std::u16string>& files);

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
