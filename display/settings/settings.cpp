/*
 * Words the message for a setting that does not convert, and turns colour texts between the form
 * in the INI file and the form the program keeps. The two colour functions undo each other for INI
 * values: 80000012 is kept as &H80000012 and shown as 80000012 again.
 */
#include "display/settings/settings.h"

namespace kismo {
namespace {

std::u16string_view expectedValue(SettingKind kind) {
  switch (kind) {
    case SettingKind::kWholeNumber:
      return u"a whole number from -32768 to 32767";
    case SettingKind::kSwitch:
      return u"a number, True or False";
    case SettingKind::kColour:
      return u"a colour (#RRGGBB, &H and up to 8 hexadecimal digits, or a decimal number)";
    case SettingKind::kPath:
    case SettingKind::kText:
      break;
  }
  return u"a text";  // every text converts; no message names this
}

}  // namespace

std::u16string badValueMessage(SettingIndex index, std::u16string_view value, std::u16string_view iniFile) {
  const SettingRow& row = kSettingRows[index];
  // An empty iniFile marks an option, so the message names its command-line spelling instead of a
  // file.
  const std::u16string origin = iniFile.empty() ? u" (option -" + std::u16string(row.option) + u"=)"
                                                : u" in " + std::u16string(iniFile);
  return u"The value \"" + std::u16string(value) + u"\" of " + std::u16string(row.iniKey) + origin + u" is not " +
         std::u16string(expectedValue(row.kind)) + u".";
}

std::u16string colourOfIniText(std::u16string_view text) {
  if (text.starts_with(u'#')) return std::u16string(text);
  return u"&H" + std::u16string(text);
}

std::u16string writtenColour(std::u16string_view kept, bool fromOption) {
  // Only one prefix is removed, and none from an option, where the user typed it.
  if (!fromOption && kept.starts_with(u"&H")) kept.remove_prefix(2);
  return std::u16string(kept);
}

}  // namespace kismo
