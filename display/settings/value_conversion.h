// Conversions of setting texts to numbers: whole numbers, Booleans and
// colour numbers. Each gives nothing when the text does not convert.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kismo {

// Rounds to the nearest whole number, a half going to the even neighbour
// (6.5 gives 6, 7.5 gives 8).
double roundHalfEven(double value);

// A decimal number such as "12", " -3.5" or "1e3", rounded half to even;
// nothing when the text is no number or the result lies outside
// [minimum, maximum].
std::optional<std::int64_t> toWholeNumber(std::u16string_view text, std::int64_t minimum,
                                          std::int64_t maximum);

// A 16-bit signed whole number (an Integer setting).
std::optional<std::int16_t> toInteger(std::u16string_view text);

// "True" or "False" in any letter case, or a decimal number that is true
// when not 0.
std::optional<bool> toBoolean(std::u16string_view text);

// A colour text as a signed 32-bit colour number: "&H" (or "&h") and one to
// eight hexadecimal digits whose bits are taken as they are, so "&H80000012"
// is negative; "#RRGGBB" or "#RGB" as red, green and blue, the way colours
// are written on the web and in desktop themes; any other text as a decimal
// whole number in the 32-bit range.
std::optional<std::int32_t> toColourNumber(std::u16string_view text);

}  // namespace kismo
