// The INI profile reader that the settings are read through, and the two
// readers of the program's INI file built on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kismo {

class FileSystem;

class ProfileReader {
 public:
  virtual ~ProfileReader() = default;

  // The whole value of `key` in the first section named `section` of the INI
  // file at `path` (both names without regard to case), or nothing when the
  // file, the section or the key is missing or the file cannot be read.
  virtual std::optional<std::u16string> readValue(std::u16string_view path,
                                                  std::u16string_view section,
                                                  std::u16string_view key) = 0;
};

// The reader over INI files: it reads the file afresh at every call, so a
// change to the file shows at the next read.
class FileProfileReader final : public ProfileReader {
 public:
  explicit FileProfileReader(FileSystem& files) : files_(files) {}
  std::optional<std::u16string> readValue(std::u16string_view path, std::u16string_view section,
                                          std::u16string_view key) override;

 private:
  FileSystem& files_;
};

// The reader over the process's file system.
ProfileReader& iniFileProfileReader();

// The longest text a key gives back; longer values are cut.
inline constexpr std::size_t kIniTextLimit = 255;

// A text key of `iniFile`, cut to 255 characters; nothing when the key is
// missing.
std::optional<std::u16string> readIniText(ProfileReader& reader, std::u16string_view iniFile,
                                          std::u16string_view section, std::u16string_view key);

// A text key of `iniFile`, cut to 255 characters; `fallback` when the key is
// missing. The fallback itself is never cut: it is the program's own value
// (a default path may well be longer than 255 characters here).
std::u16string sReadIni(ProfileReader& reader, std::u16string_view iniFile,
                        std::u16string_view section, std::u16string_view key,
                        std::u16string_view fallback);

// An integer key of `iniFile`: optional blanks, an optional sign and the
// decimal digits up to the first other character (none: 0), held to the
// 32-bit range; `fallback` when the key is missing.
std::int32_t iReadIni(ProfileReader& reader, std::u16string_view iniFile,
                      std::u16string_view section, std::u16string_view key,
                      std::int32_t fallback);

}  // namespace kismo
