/*
 * Turns setting texts into numbers in two stages: a strict check of the written form, then the
 * conversion and a range check. Whole numbers and Booleans share toDecimal, which trims the text,
 * lets decimalAscii verify and copy it, and parses the copy. Colours branch on their prefix to
 * hexColour or webColour and otherwise go the way of whole numbers. A failure at any stage travels
 * up as an empty optional, so no caller sees a partly read value.
 */
#include "display/settings/value_conversion.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "common/text.h"

namespace kismo {
namespace {

// Blanks and tabs are dropped at both ends only. One inside the text stays and makes the number
// fail, as in "- 1" or "1 0".
std::u16string_view trimSpaces(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Checks the decimal form [sign] digits [. digits] [e [sign] digits], with
// at least one digit before the exponent, and copies it to ASCII.
std::optional<std::string> decimalAscii(std::u16string_view text) {
  std::string ascii;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    // A leading plus is accepted but not copied, because std::from_chars takes a minus sign there
    // and no plus.
    if (text[i] == u'-') ascii += '-';
    ++i;
  }
  // Copies the digits from position i on; returns how many there were.
  auto copyDigits = [&] {
    const std::size_t start = i;
    for (; i < text.size() && isDigit(text[i]); ++i) ascii += static_cast<char>(text[i]);
    return i - start;
  };
  std::size_t digits = copyDigits();
  if (i < text.size() && text[i] == u'.') {
    ascii += '.';
    ++i;
    digits += copyDigits();
  }
  // The digits on both sides of the point are counted together, so ".5" and "5." pass while "."
  // alone does not.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
    if (copyDigits() == 0) return std::nullopt;
  }
  // Anything left over means that the text was not wholly a number, so "12abc" is refused and not
  // read as 12.
  if (i != text.size()) return std::nullopt;
  return ascii;
}

std::optional<double> toDecimal(std::u16string_view text) {
  // Checking the form first keeps out "inf" and "nan", which std::from_chars would accept.
  const auto ascii = decimalAscii(trimSpaces(text));
  if (!ascii) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(ascii->data(), ascii->data() + ascii->size(), value);
  // A well-formed number can still be too large for a double: "1e400" ends here.
  if (error != std::errc() || end != ascii->data() + ascii->size()) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> hexDigit(char16_t c) {
  if (isDigit(c)) return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return std::nullopt;
}

std::optional<std::int32_t> hexColour(std::u16string_view digits) {
  // Eight digits of four bits fill the 32 bits exactly; a ninth would push the first one out.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t bits = 0;
  for (const char16_t c : digits) {
    const auto digit = hexDigit(c);
    if (!digit) return std::nullopt;
    bits = bits << 4 | *digit;
  }
  // The bits are kept and just read as signed, so FFFFFFFF becomes -1.
  return static_cast<std::int32_t>(bits);
}

// "RRGGBB" or "RGB" (each digit doubled) as the colour number 0x00BBGGRR.
std::optional<std::int32_t> webColour(std::u16string_view digits) {
  if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
  const std::size_t width = digits.size() / 3;
  std::uint32_t colour = 0;
  for (std::size_t channel = 0; channel < 3; ++channel) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const auto digit = hexDigit(digits[channel * width + i]);
      if (!digit) return std::nullopt;
      value = value << 4 | *digit;
    }
    // Multiplying by 0x11 doubles a single digit: 0xA becomes 0xAA.
    if (width == 1) value *= 0x11;
    // Red comes first in the text but goes into the lowest byte: "102030" gives 0x10, 0x2000 and
    // 0x300000, together 0x302010.
    colour |= value << (8 * channel);
  }
  return static_cast<std::int32_t>(colour);
}

}  // namespace

double roundHalfEven(double value) {
  // The default floating-point rounding mode rounds halves to even.
  return std::nearbyint(value);
}

std::optional<std::int64_t> toWholeNumber(std::u16string_view text, std::int64_t minimum,
                                          std::int64_t maximum) {
  const auto value = toDecimal(text);
  if (!value) return std::nullopt;
  const double rounded = roundHalfEven(*value);
  // The range is tested after rounding, so 32767.4 fits a 16-bit setting as 32767, while 32767.5
  // rounds to 32768 and is refused.
  if (!(rounded >= static_cast<double>(minimum) && rounded <= static_cast<double>(maximum))) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(rounded);
}

std::optional<std::int16_t> toInteger(std::u16string_view text) {
  const auto value = toWholeNumber(text, std::numeric_limits<std::int16_t>::min(),
                                   std::numeric_limits<std::int16_t>::max());
  if (!value) return std::nullopt;
  return static_cast<std::int16_t>(*value);
}

std::optional<bool> toBoolean(std::u16string_view text) {
  const auto word = trimSpaces(text);
  if (equalsIgnoringAsciiCase(word, u"True")) return true;
  if (equalsIgnoringAsciiCase(word, u"False")) return false;
  const auto value = toDecimal(word);
  if (!value) return std::nullopt;
  // The value is compared without rounding, so 0.4 counts as true although it would round to 0.
  return *value != 0;
}

std::optional<std::int32_t> toColourNumber(std::u16string_view text) {
  const auto colour = trimSpaces(text);
  if (colour.size() >= 2 && colour[0] == u'&' && (colour[1] == u'H' || colour[1] == u'h')) {
    // A bare "&H" leaves no digits and gives nothing; it does not count as black.
    return hexColour(colour.substr(2));
  }
  if (colour.starts_with(u'#')) return webColour(colour.substr(1));
  const auto value = toWholeNumber(colour, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

}  // namespace kismo
