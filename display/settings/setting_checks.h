// Values the program takes but not as they were written: an INI integer key
// whose text is no whole number (read the way the profile functions read
// it, so that files written for them keep working), numbers the program
// cannot honour (a font size of 0 or less keeps the window's 12 points, a
// length limit below 12 becomes 12), and files named but not there (a
// prepend file, one database of the fortune directory). Each gives one
// warning line that names where the value came from and what was done
// instead; the value itself is kept and the program goes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/settings/settings.h"

namespace kismo {

class FileSystem;

// The font size the window keeps when it is given none it can draw.
inline constexpr std::int16_t kWindowFontPoints = 12;

// The smallest length limit; the server raises smaller ones to it.
inline constexpr std::int16_t kSmallestLengthLimit = 12;

// Where a setting's value came from.
struct SettingOrigin {
  SettingIndex index;
  std::u16string_view iniFile;  // the INI file that gave it; empty for an option
};

// The setting as the user wrote it, for messages: "-FS=0" for an option,
// "FontSize=0 in /home/me/.config/kismo/kismo.ini" for an INI key.
std::u16string writtenSetting(const SettingOrigin& origin, std::u16string_view text);

// The warning for a whole-number or switch setting written as `text` and
// taken as `taken`, or nothing when it was taken as written and honoured.
std::optional<std::u16string> numberWarning(const SettingOrigin& origin, std::u16string_view text,
                                            std::int32_t taken);

// The warning for a PrependFile that names no ordinary file: the fortune is
// saved without a heading.
std::optional<std::u16string> prependFileWarning(const SettingOrigin& origin, std::u16string_view path,
                                                 FileSystem& files);

// The warning for a UseFortuneFile that names no database of the fortune
// directory (no index file of that name): the server then draws from every
// database there.
std::optional<std::u16string> useFortuneFileWarning(const SettingOrigin& origin, std::u16string_view name,
                                                    std::u16string_view fortuneDir, FileSystem& files);

}  // namespace kismo
