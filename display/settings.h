// The display program's settings: one field per key of the INI file's
// section `Kismo`, the INI path, the override flags and the dialog-frame
// metrics. Filled once at start by LoadSettings; SaveFortuneFile, PrependFile
// and ShowPosition are read again from the INI file each time they are used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kismo {

// Each setting's index, shared by its option and its override flag.
enum SettingIndex : int {
  kFortuneDirIndex = 0,
  kUseFortuneFileIndex = 1,
  kPreferedLengthIndex = 2,
  kFortuneLenIndex = 3,
  kSaveFortuneFileIndex = 4,
  kPrependFileIndex = 5,
  kShoKismoIndex = 6,
  kShowPositionIndex = 7,
  kAutoExitIndex = 8,
  kFontNameIndex = 9,
  kFontSizeIndex = 10,
  kFontColourIndex = 11,
  kBackColourIndex = 12,
  kSettingCount = 13,
};

// The INI key (and field name) of each setting, by index.
inline constexpr std::array<std::u16string_view, kSettingCount> kSettingNames = {
    u"FortuneDir", u"UseFortuneFile", u"PreferedLength", u"FortuneLen", u"SaveFortuneFile",
    u"PrependFile", u"ShoKismo", u"ShowPosition", u"AutoExit", u"FontName",
    u"FontSize", u"FontColour", u"BackColour"};

// The message for a setting whose text does not convert to what the setting
// holds (a whole number, a Boolean or a colour), naming the setting and the
// text.
std::u16string badValueMessage(SettingIndex index, std::u16string_view value);

// The section every INI read of the program uses.
inline constexpr std::u16string_view kIniSection = u"Kismo";

struct Settings {
  std::u16string FortuneDir;
  std::u16string UseFortuneFile;
  std::u16string PreferedLength;
  std::int16_t FortuneLen = 0;
  std::u16string SaveFortuneFile;
  std::u16string PrependFile;
  bool ShoKismo = false;  // true hides the window
  std::u16string ShowPosition;
  bool AutoExit = false;
  std::u16string FontName;
  std::int16_t FontSize = 0;
  std::u16string FontColour;  // colour texts: "&H" + hex digits, or decimal
  std::u16string BackColour;

  std::u16string sIniFile;
  // True where a command-line option supplied the setting of that index.
  std::array<bool, kSettingCount> bOverridden{};
  // Dialog-frame width and height in pixels; read only in window mode.
  std::int32_t lFrameX = 0;
  std::int32_t lFrameY = 0;
};

// The field of a text setting by its index; null for the settings that hold
// numbers or switches.
std::u16string* textSetting(Settings& settings, SettingIndex index);
const std::u16string* textSetting(const Settings& settings, SettingIndex index);

}  // namespace kismo
