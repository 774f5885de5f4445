#include "server/rotation.h"

#include <gtest/gtest.h>

namespace kismo {
namespace {

TEST(Rotation, TheFlagBitOfValueFourSelectsDecoding) {
  const struct {
    std::int32_t flags;
    std::u16string expected;
  } cases[] = {
      {4, u"Hello, World! 123 ü"}, {5, u"Hello, World! 123 ü"}, {7, u"Hello, World! 123 ü"},
      {-1, u"Hello, World! 123 ü"},  // 80 00 00 01 in the index: its two's complement has the bit
      {0, u"Uryyb, Jbeyq! 123 ü"},  {3, u"Uryyb, Jbeyq! 123 ü"},
      {-2147483647, u"Uryyb, Jbeyq! 123 ü"},  // FF FF FF FF in the index: the bit is clear
  };
  for (const auto& c : cases) {
    std::u16string text = u"Uryyb, Jbeyq! 123 ü";
    DecodeRotated(text, c.flags);
    EXPECT_EQ(text, c.expected) << c.flags;
  }
  std::u16string alphabet = u"AMNZamnz@[`{";
  DecodeRotated(alphabet, 4);
  EXPECT_EQ(alphabet, u"NZAMnzam@[`{");
}

}  // namespace
}  // namespace kismo
