// The display program's settings: one field per key of the INI file's
// section `Kismo`, the INI path, the override flags and the dialog-frame
// metrics. Filled at start by LoadSettings from one reading of the INI file;
// SaveFortuneFile, PrependFile and ShowPosition are read again from the file
// at each fortune (RefreshEachUseSettings), so an edit shows at once.
//
// Everything the program knows about a setting is its row in kSettingRows:
// the command line, the loader, the messages, the help text and the command
// line's fuzz target all go through that table, so a new setting is a field
// of SettingValues and a row.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kismo {

// The value of each setting, one field per INI key.
struct SettingValues {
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
};

// What a setting holds, which decides how its option value is cut and
// converted and how its INI key is read.
enum class SettingKind {
  kPath,         // a text; an option value is kept whole
  kText,         // a text; an option value loses its trailing blanks
  kWholeNumber,  // an Integer: an option value rounded half to even, an INI integer key
  kSwitch,       // a Boolean: an option value is a number, True or False; an INI integer key is on when not 0
  kColour,       // a colour text: an option value as a plain text, an INI key's text behind "&H"
};

// When the INI key of a setting that no option supplied is read.
enum class SettingReading {
  kAtStart,       // by LoadSettings, in either mode
  kInWindowMode,  // by LoadSettings, only when the window will be shown
  kAtEachUse,     // by RefreshEachUseSettings, at each fortune
};

// The field a setting's value lives in; its type follows the setting's kind.
using SettingMember =
    std::variant<std::u16string SettingValues::*, std::int16_t SettingValues::*, bool SettingValues::*>;

struct SettingRow {
  std::u16string_view iniKey;    // also the field's name
  std::u16string_view option;    // the command-line name, without "="
  SettingKind kind;
  std::u16string_view fallback;  // the INI key's text when the key is missing
  SettingReading reading;
  SettingMember member;
  std::u16string_view placeholder;  // the value in the help text
  std::u16string_view help;         // what the setting does, for the help text
};

// Every setting, in the order LoadSettings reads them.
inline constexpr SettingRow kSettingRows[] = {
    {u"FortuneDir", u"FD", SettingKind::kPath, u"", SettingReading::kAtStart, &SettingValues::FortuneDir,
     u"DIR", u"directory of the fortune databases; required"},
    {u"AutoExit", u"AE", SettingKind::kSwitch, u"0", SettingReading::kAtStart, &SettingValues::AutoExit,
     u"BOOL", u"close the window after a countdown"},
    {u"ShoKismo", u"HF", SettingKind::kSwitch, u"0", SettingReading::kAtStart, &SettingValues::ShoKismo,
     u"BOOL", u"1 or True: no window, draw and save one fortune"},
    {u"UseFortuneFile", u"UFF", SettingKind::kPath, u"", SettingReading::kAtStart,
     &SettingValues::UseFortuneFile, u"NAME", u"use only this database of the directory"},
    {u"PreferedLength", u"PL", SettingKind::kText, u"", SettingReading::kAtStart,
     &SettingValues::PreferedLength, u"WORD", u"SHORT or LONG fortunes, anything else for any"},
    {u"FortuneLen", u"FL", SettingKind::kWholeNumber, u"160", SettingReading::kAtStart,
     &SettingValues::FortuneLen, u"N", u"length limit between short and long fortunes"},
    {u"FontName", u"FN", SettingKind::kText, u"MS Sans Serif", SettingReading::kInWindowMode,
     &SettingValues::FontName, u"FONT", u"font of the text"},
    {u"FontSize", u"FS", SettingKind::kWholeNumber, u"12", SettingReading::kInWindowMode,
     &SettingValues::FontSize, u"N", u"font size in points"},
    {u"FontColour", u"FC", SettingKind::kColour, u"80000012", SettingReading::kInWindowMode,
     &SettingValues::FontColour, u"COLOUR", u"text colour (see Colours below)"},
    {u"BackColour", u"BC", SettingKind::kColour, u"8000000F", SettingReading::kInWindowMode,
     &SettingValues::BackColour, u"COLOUR", u"background colour"},
    // The fortune cycle takes the fallback in the program's directory, or in
    // the user's state folder when that may not be written (kismo_files.h).
    {u"SaveFortuneFile", u"SFF", SettingKind::kPath, u"LastFort.txt", SettingReading::kAtEachUse,
     &SettingValues::SaveFortuneFile, u"FILE", u"where the shown fortune is saved"},
    {u"PrependFile", u"PF", SettingKind::kPath, u"", SettingReading::kAtEachUse, &SettingValues::PrependFile,
     u"FILE", u"a file whose text heads the saved fortune"},
    {u"ShowPosition", u"SP", SettingKind::kText, u"AppBar", SettingReading::kAtEachUse,
     &SettingValues::ShowPosition, u"WHERE", u"AppBar, Center or anything else for random"},
};

inline constexpr int kSettingCount = static_cast<int>(std::size(kSettingRows));

// A setting's place in kSettingRows, which also indexes its override flag.
using SettingIndex = int;

// The index of the setting held in `member`; a member of no row stops the
// build where it is used in a constant.
constexpr SettingIndex settingIndexOf(SettingMember member) {
  for (SettingIndex index = 0; index < kSettingCount; ++index) {
    if (kSettingRows[index].member == member) return index;
  }
  throw "no setting is held in this member";
}

// Each row's field must have the type its kind stores.
constexpr bool memberFitsKind(const SettingRow& row) {
  switch (row.kind) {
    case SettingKind::kWholeNumber:
      return std::holds_alternative<std::int16_t SettingValues::*>(row.member);
    case SettingKind::kSwitch:
      return std::holds_alternative<bool SettingValues::*>(row.member);
    default:
      return std::holds_alternative<std::u16string SettingValues::*>(row.member);
  }
}

constexpr bool everyMemberFitsItsKind() {
  for (const auto& row : kSettingRows) {
    if (!memberFitsKind(row)) return false;
  }
  return true;
}
static_assert(everyMemberFitsItsKind());

// The settings the program's code names one by one.
inline constexpr SettingIndex kFortuneDirIndex = settingIndexOf(&SettingValues::FortuneDir);
inline constexpr SettingIndex kUseFortuneFileIndex = settingIndexOf(&SettingValues::UseFortuneFile);
inline constexpr SettingIndex kPreferedLengthIndex = settingIndexOf(&SettingValues::PreferedLength);
inline constexpr SettingIndex kFortuneLenIndex = settingIndexOf(&SettingValues::FortuneLen);
inline constexpr SettingIndex kSaveFortuneFileIndex = settingIndexOf(&SettingValues::SaveFortuneFile);
inline constexpr SettingIndex kPrependFileIndex = settingIndexOf(&SettingValues::PrependFile);
inline constexpr SettingIndex kShoKismoIndex = settingIndexOf(&SettingValues::ShoKismo);
inline constexpr SettingIndex kShowPositionIndex = settingIndexOf(&SettingValues::ShowPosition);
inline constexpr SettingIndex kAutoExitIndex = settingIndexOf(&SettingValues::AutoExit);
inline constexpr SettingIndex kFontNameIndex = settingIndexOf(&SettingValues::FontName);
inline constexpr SettingIndex kFontSizeIndex = settingIndexOf(&SettingValues::FontSize);
inline constexpr SettingIndex kFontColourIndex = settingIndexOf(&SettingValues::FontColour);
inline constexpr SettingIndex kBackColourIndex = settingIndexOf(&SettingValues::BackColour);

// The field of `row` in `values`, of the type T its kind stores.
template <class T>
T& settingField(SettingValues& values, const SettingRow& row) {
  return values.*std::get<T SettingValues::*>(row.member);
}
template <class T>
const T& settingField(const SettingValues& values, const SettingRow& row) {
  return values.*std::get<T SettingValues::*>(row.member);
}

// The message for a setting whose text does not convert to what the setting
// holds (a whole number, a Boolean or a colour), naming the setting, the text
// as written and where it came from: `iniFile`, or an option when that is
// empty.
std::u16string badValueMessage(SettingIndex index, std::u16string_view value, std::u16string_view iniFile);

// An INI colour key's text as the program keeps it: the hexadecimal digits
// the key holds behind "&H"; a "#RRGGBB" text as it stands.
std::u16string colourOfIniText(std::u16string_view text);

// The text the user wrote for a kept colour: an option's value as it is, an
// INI key's without the "&H" the program put in front.
std::u16string writtenColour(std::u16string_view kept, bool fromOption);

// The section every INI read of the program uses.
inline constexpr std::u16string_view kIniSection = u"Kismo";

struct Settings : SettingValues {
  // The INI file read first, where a user sets what the others do not.
  std::u16string sIniFile;
  // Every INI file read, first to last (see LocateIniFile).
  std::vector<std::u16string> iniFiles;
  // The INI file each setting's key came from; empty when an option or the
  // default gave it.
  std::array<std::u16string, kSettingCount> iniSource{};
  // True where a command-line option supplied the setting of that index.
  std::array<bool, kSettingCount> bOverridden{};
  // Dialog-frame width and height in pixels; read only in window mode.
  std::int32_t lFrameX = 0;
  std::int32_t lFrameY = 0;
};

}  // namespace kismo
