/*
 * Words the message for a setting value that does not convert, and finds a setting's text field by
 * its index. Both lookups are switches over SettingIndex, so a new setting falls into their
 * default branches until it gets a case.
 */
#include "display/settings.h"

namespace kismo {

std::u16string badValueMessage(SettingIndex index, std::u16string_view value) {
  std::u16string_view expected;
  switch (index) {
    case kFortuneLenIndex:
    case kFontSizeIndex:
      expected = u"a whole number from -32768 to 32767";
      break;
    case kShoKismoIndex:
    case kAutoExitIndex:
      expected = u"a number, True or False";
      break;
    // The colour wording serves every index not listed above, so it fits only when the caller
    // reports a colour setting here.
    default:
      expected = u"a colour number (&H and up to 8 hexadecimal digits, or a decimal number)";
      break;
  }
  return u"The value \"" + std::u16string(value) + u"\" of " + std::u16string(kSettingNames[index]) +
         u" is not " + std::u16string(expected) + u".";
}

std::u16string* textSetting(Settings& settings, SettingIndex index) {
  switch (index) {
    case kFortuneDirIndex: return &settings.FortuneDir;
    case kUseFortuneFileIndex: return &settings.UseFortuneFile;
    case kPreferedLengthIndex: return &settings.PreferedLength;
    case kSaveFortuneFileIndex: return &settings.SaveFortuneFile;
    case kPrependFileIndex: return &settings.PrependFile;
    case kShowPositionIndex: return &settings.ShowPosition;
    case kFontNameIndex: return &settings.FontName;
    case kFontColourIndex: return &settings.FontColour;
    case kBackColourIndex: return &settings.BackColour;
    // FortuneLen, ShoKismo, AutoExit and FontSize end here, so a caller must test for null first.
    default: return nullptr;
  }
}

const std::u16string* textSetting(const Settings& settings, SettingIndex index) {
  // The cast is only there to share the lookup above, which takes an address and writes nothing.
  return textSetting(const_cast<Settings&>(settings), index);
}

}  // namespace kismo
