/*
 * Checks the BSTR memory layout, then the null, embedded-zero and refill cases.
 */
#include "hosting/bstr.h"

#include <cstring>

#include <gtest/gtest.h>

namespace kismo::hosting {
namespace {

TEST(Bstr, HoldsByteLengthCharactersAndTerminator) {
  abi::BSTR text = allocBstr(u"Zelnor");
  ASSERT_NE(text, nullptr);
  std::uint32_t bytes = 0;
  // Reads the prefix without bstrLength, to check the layout itself: 6 characters of 2 bytes give
  // 12.
  std::memcpy(&bytes, reinterpret_cast<char*>(text) - 4, 4);
  EXPECT_EQ(bytes, 12u);
  EXPECT_EQ(bstrLength(text), 6u);
  EXPECT_EQ(text[6], u'\0');
  EXPECT_EQ(bstrToString(text), u"Zelnor");
  freeBstr(text);
}

TEST(Bstr, NullIsTheEmptyTextAndEmbeddedNulsSurvive) {
  EXPECT_EQ(bstrLength(nullptr), 0u);
  EXPECT_EQ(bstrToString(nullptr), u"");
  freeBstr(nullptr);
  // Without the explicit 3 the literal would end at its embedded zero.
  const std::u16string withNul(u"a\0b", 3);
  OwnedBstr owned(withNul);
  EXPECT_EQ(owned.str(), withNul);
  *owned.put() = allocBstr(u"x");
  EXPECT_EQ(owned.str(), u"x");
}

}  // namespace
}  // namespace kismo::hosting
