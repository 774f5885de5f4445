// The VARIANT subset of the hosting layer: empty, Integer (VT_I2), Long
// (VT_I4), Double (VT_R8), String (VT_BSTR) and Boolean (VT_BOOL).
#pragma once

#include <cstdint>
#include <string>

#include "hosting/component_abi.h"

namespace kismo::hosting {

// An empty VARIANT.
abi::VARIANT emptyVariant();

// Frees what `value` owns (its BSTR) and leaves it empty.
void clearVariant(abi::VARIANT& value);

// Converts `from` to type `vt` (VT_I2, VT_I4 or VT_BSTR) into `to`, which the
// caller clears afterwards. Numbers convert when they fit (a Double rounds
// to the nearest whole number, halves to even); a String converts to a
// number when it is a decimal integer with optional blanks around and an
// optional sign; numbers convert to their decimal text and Booleans to
// "True" or "False"; empty converts to 0 or the empty text. Anything else,
// including a number that does not fit, gives DISP_E_TYPEMISMATCH.
abi::HRESULT convertVariant(const abi::VARIANT& from, std::uint16_t vt, abi::VARIANT& to);

// The value as text for printing; numbers in decimal.
std::u16string variantToText(const abi::VARIANT& value);

// Owns one VARIANT and clears it when it goes.
class OwnedVariant {
 public:
  OwnedVariant() : value_(emptyVariant()) {}
  ~OwnedVariant() { clearVariant(value_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;

  abi::VARIANT& get() { return value_; }
  const abi::VARIANT& get() const { return value_; }

 private:
  abi::VARIANT value_;
};

}  // namespace kismo::hosting
