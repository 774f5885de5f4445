/*
 * Converts VARIANTs between the types that properties use and renders them as text. In
 * convertVariant a BSTR target goes through textOf, while a number target goes through
 * wholeNumberOf, which widens the source to 64 bits before the range check. Whoever holds a
 * VARIANT with text owns its BSTR, so clearVariant must run once for each such value.
 */
#include "hosting/variant.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "common/text.h"
#include "hosting/bstr.h"

namespace kismo::hosting {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// A whole decimal number with optional blanks around and an optional sign.
std::optional<std::int64_t> parseDecimal(std::u16string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  // Eighteen digits stay below 10^18, so the loop cannot overflow 64 bits. Leading zeros count
  // towards the limit, and blank text or a lone sign is refused here.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (c - u'0');
  }
  return negative ? -magnitude : magnitude;
}

// nearbyint follows the current rounding mode, so the mode is set to nearest and then put back:
// 2.5 gives 2 and 3.5 gives 4. NaN, infinities and magnitudes above 9e15 are refused first, since
// the cast needs a value in range.
std::optional<std::int64_t> roundToWhole(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 9e15) return std::nullopt;
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(mode);
  return static_cast<std::int64_t>(rounded);
}

// The value of a numeric or textual VARIANT as a whole number.
std::optional<std::int64_t> wholeNumberOf(const abi::VARIANT& from) {
  switch (from.vt) {
    case abi::VT_EMPTY: return 0;
    case abi::VT_I2: return from.iVal;
    case abi::VT_I4: return from.lVal;
    case abi::VT_BOOL: return from.boolVal;
    case abi::VT_R8: return roundToWhole(from.dblVal);
    case abi::VT_BSTR: return parseDecimal(bstrToString(from.bstrVal));
    default: return std::nullopt;
  }
}

// Keeps an unsupported type apart from empty text; variantToText returns an empty string for both.
std::optional<std::u16string> textOf(const abi::VARIANT& from) {
  switch (from.vt) {
    case abi::VT_EMPTY: return std::u16string();
    case abi::VT_BSTR: return bstrToString(from.bstrVal);
    case abi::VT_I2:
    case abi::VT_I4:
    case abi::VT_R8:
    case abi::VT_BOOL: return variantToText(from);
    default: return std::nullopt;
  }
}

template <typename Integer>
bool fits(std::int64_t value) {
  return value >= std::numeric_limits<Integer>::min() && value <= std::numeric_limits<Integer>::max();
}

}  // namespace

abi::VARIANT emptyVariant() {
  abi::VARIANT value{};
  value.vt = abi::VT_EMPTY;
  return value;
}

void clearVariant(abi::VARIANT& value) {
  if (value.vt == abi::VT_BSTR) freeBstr(value.bstrVal);
  value = emptyVariant();
}

abi::HRESULT convertVariant(const abi::VARIANT& from, std::uint16_t vt, abi::VARIANT& to) {
  // Overwrites `to` without freeing it, so it must own nothing on entry and must not be the same
  // object as `from`.
  to = emptyVariant();
  if (vt == abi::VT_BSTR) {
    const auto text = textOf(from);
    if (!text) return abi::DISP_E_TYPEMISMATCH;
    to.bstrVal = allocBstr(*text);
    if (to.bstrVal == nullptr) return abi::E_OUTOFMEMORY;
    // The type is set only after the allocation has succeeded, so a failure leaves `to` empty.
    to.vt = abi::VT_BSTR;
    return abi::S_OK;
  }
  const auto number = wholeNumberOf(from);
  if (!number) return abi::DISP_E_TYPEMISMATCH;
  if (vt == abi::VT_I2 && fits<std::int16_t>(*number)) {
    to.vt = abi::VT_I2;
    to.iVal = static_cast<std::int16_t>(*number);
    return abi::S_OK;
  }
  if (vt == abi::VT_I4 && fits<std::int32_t>(*number)) {
    to.vt = abi::VT_I4;
    to.lVal = static_cast<std::int32_t>(*number);
    return abi::S_OK;
  }
  // Reached when the number does not fit, such as 40000 for VT_I2, or when `vt` is no supported
  // target.
  return abi::DISP_E_TYPEMISMATCH;
}

std::u16string variantToText(const abi::VARIANT& value) {
  switch (value.vt) {
    case abi::VT_I2: return asciiToU16(std::to_string(value.iVal));
    case abi::VT_I4: return asciiToU16(std::to_string(value.lVal));
    case abi::VT_BOOL: return value.boolVal != 0 ? u"True" : u"False";
    case abi::VT_BSTR: return bstrToString(value.bstrVal);
    case abi::VT_R8: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.15g", value.dblVal);
      return asciiToU16(buffer);
    }
    default: return std::u16string();
  }
}

}  // namespace kismo::hosting
