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
      return u"a colour number (&H and up to 8 hexadecimal digits, or a decimal number)";
    case SettingKind::kPath:
    case SettingKind::kText:
      break;
  }
  return u"a text";  // every text converts; no message names this
}

}  // namespace

std::u16string badValueMessage(SettingIndex index, std::u16string_view value) {
  const SettingRow& row = kSettingRows[index];
  return u"The value \"" + std::u16string(value) + u"\" of " + std::u16string(row.iniKey) + u" is not " +
         std::u16string(expectedValue(row.kind)) + u".";
}

}  // namespace kismo
