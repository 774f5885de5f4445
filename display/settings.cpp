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
    default:
      expected = u"a colour number (&H and up to 8 hexadecimal digits, or a decimal number)";
      break;
  }
  return u"The value \"" + std::u16string(value) + u"\" of " + std::u16string(kSettingNames[index]) +
         u" is not " + std::u16string(expected) + u".";
}

}  // namespace kismo
