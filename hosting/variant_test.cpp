/*
 * Checks VARIANT conversion, the ownership of converted text and the text form of GUIDs. The
 * conversion cases run from one table: each row's source goes through convertVariant into a fresh
 * OwnedVariant, and the outcome is compared by result code, type and text. Sources have no owning
 * wrapper, so the tests clear them by hand, while the wrapper frees the results.
 */
#include "hosting/variant.h"

#include <gtest/gtest.h>

#include "hosting/bstr.h"
#include "hosting/guid_text.h"

namespace kismo::hosting {
namespace {

// The result owns a new BSTR, which the caller must clear.
abi::VARIANT textVariant(std::u16string_view text) {
  abi::VARIANT value = emptyVariant();
  value.vt = abi::VT_BSTR;
  value.bstrVal = allocBstr(text);
  return value;
}

// Stores the number in the member that `vt` selects; another type would get only its tag. A true
// Boolean is passed as -1.
abi::VARIANT numberVariant(std::uint16_t vt, double number) {
  abi::VARIANT value = emptyVariant();
  value.vt = vt;
  if (vt == abi::VT_I2) value.iVal = static_cast<std::int16_t>(number);
  if (vt == abi::VT_I4) value.lVal = static_cast<std::int32_t>(number);
  if (vt == abi::VT_BOOL) value.boolVal = static_cast<std::int16_t>(number);
  if (vt == abi::VT_R8) value.dblVal = number;
  return value;
}

struct Conversion {
  const char* label;
  abi::VARIANT from;
  std::uint16_t to;
  abi::HRESULT result;
  std::u16string text;  // the converted value as text when it succeeds
};

TEST(Variant, ConvertsToTheTypesOfProperties) {
  // Several rows sit at the edge of a rule: 32768 fits a Long but is one above the largest
  // Integer, and the long run of nines is refused by its length before any arithmetic.
  const Conversion cases[] = {
      {"text to Long", textVariant(u" -42 "), abi::VT_I4, abi::S_OK, u"-42"},
      {"text to Long at the top", textVariant(u"32768"), abi::VT_I4, abi::S_OK, u"32768"},
      {"text to Integer too large", textVariant(u"32768"), abi::VT_I2, abi::DISP_E_TYPEMISMATCH, u""},
      {"word to Long", textVariant(u"abc"), abi::VT_I4, abi::DISP_E_TYPEMISMATCH, u""},
      {"empty text to Long", textVariant(u""), abi::VT_I4, abi::DISP_E_TYPEMISMATCH, u""},
      {"decimal text to Long", textVariant(u"1.5"), abi::VT_I4, abi::DISP_E_TYPEMISMATCH, u""},
      {"huge text to Long", textVariant(u"99999999999999999999"), abi::VT_I4, abi::DISP_E_TYPEMISMATCH, u""},
      {"Long beyond Integer", numberVariant(abi::VT_I4, 40000), abi::VT_I2, abi::DISP_E_TYPEMISMATCH, u""},
      {"Integer to Long", numberVariant(abi::VT_I2, -7), abi::VT_I4, abi::S_OK, u"-7"},
      {"Double rounds half to even", numberVariant(abi::VT_R8, 2.5), abi::VT_I2, abi::S_OK, u"2"},
      {"Double out of range", numberVariant(abi::VT_R8, 1e12), abi::VT_I4, abi::DISP_E_TYPEMISMATCH, u""},
      {"Boolean to Integer", numberVariant(abi::VT_BOOL, -1), abi::VT_I2, abi::S_OK, u"-1"},
      {"Long to text", numberVariant(abi::VT_I4, 160), abi::VT_BSTR, abi::S_OK, u"160"},
      {"Boolean to text", numberVariant(abi::VT_BOOL, -1), abi::VT_BSTR, abi::S_OK, u"True"},
      {"empty to text", emptyVariant(), abi::VT_BSTR, abi::S_OK, u""},
      {"empty to Long", emptyVariant(), abi::VT_I4, abi::S_OK, u"0"},
  };
  for (const auto& c : cases) {
    // The table is const and clearVariant needs a writable VARIANT, so the row is copied. Both
    // refer to the same BSTR, so just one of them may be cleared.
    abi::VARIANT from = c.from;
    OwnedVariant to;
    EXPECT_EQ(convertVariant(from, c.to, to.get()), c.result) << c.label;
    if (c.result == abi::S_OK) {
      EXPECT_EQ(to.get().vt, c.to) << c.label;
      EXPECT_EQ(variantToText(to.get()), c.text) << c.label;
    } else {
      // A failed conversion must leave the target empty, so that clearing it frees nothing.
      EXPECT_EQ(to.get().vt, abi::VT_EMPTY) << c.label;
    }
    clearVariant(from);
  }
}

TEST(Variant, ATextConversionOwnsItsOwnCopy) {
  abi::VARIANT from = textVariant(u"dir");
  OwnedVariant to;
  ASSERT_EQ(convertVariant(from, abi::VT_BSTR, to.get()), abi::S_OK);
  EXPECT_NE(to.get().bstrVal, from.bstrVal);
  // Clearing the source before the last check shows that the converted text does not depend on its
  // memory.
  clearVariant(from);
  EXPECT_EQ(bstrToString(to.get().bstrVal), u"dir");
}

TEST(GuidText, ReadsWhatItWritesAndNothingElse) {
  const abi::GUID id = {0x9CF39548, 0xCDB1, 0x4DCB, {0xB8, 0x28, 0xDC, 0xE8, 0x7A, 0x56, 0x32, 0x15}};
  EXPECT_EQ(guidToString(id), "{9CF39548-CDB1-4DCB-B828-DCE87A563215}");
  EXPECT_EQ(parseGuid(u"{9cf39548-cdb1-4dcb-b828-dce87a563215}"), id);
  // Each text departs from the accepted form in one way: empty, no braces, a last digit that is
  // not hexadecimal, an underscore for a hyphen, a leading blank.
  for (const char16_t* bad : {u"", u"9CF39548-CDB1-4DCB-B828-DCE87A563215",
                              u"{9CF39548-CDB1-4DCB-B828-DCE87A56321G}",
                              u"{9CF39548-CDB1-4DCB-B828_DCE87A563215}",
                              u" {9CF39548-CDB1-4DCB-B828-DCE87A563215}"}) {
    EXPECT_FALSE(parseGuid(bad)) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
  }
}

}  // namespace
}  // namespace kismo::hosting
