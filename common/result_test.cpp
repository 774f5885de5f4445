/*
 * Exercises Result by passing values and failures through two levels of callers, and by moving out
 * a value that cannot be copied. A last test covers the handler that turns std::bad_alloc into a
 * message and an exit status.
 */
#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/out_of_memory.h"

namespace kismo {
namespace {

Result<int> half(int number) {
  // The digit arithmetic holds for one-digit odd numbers: 3 gives "odd: 3".
  if (number % 2 != 0) return failure(u"odd: " + std::u16string(1, static_cast<char16_t>(u'0' + number)));
  return number / 2;
}

Status halveTwice(int number, int& out) {
  const auto once = half(number);
  if (!once) return once.failure();
  const auto twice = half(*once);
  if (!twice) return twice.failure();
  out = *twice;
  return {};
}

TEST(ResultTest, CarriesTheValueOrTheMessageThroughCallers) {
  int out = 0;
  EXPECT_TRUE(halveTwice(8, out).ok());
  EXPECT_EQ(out, 2);
  // 6 halves to 3 and the second half() refuses 3, so its message arrives here unchanged.
  const Status failed = halveTwice(6, out);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), u"odd: 3");
}

TEST(ResultTest, MovesAValueThatCannotBeCopied) {
  Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
  ASSERT_TRUE(made);
  const std::unique_ptr<int> taken = std::move(made).value();
  EXPECT_EQ(*taken, 7);
}

TEST(OutOfMemoryTest, AnExhaustedMemoryIsAMessageAndStatusOne) {
  ::testing::internal::CaptureStderr();
  const int status = runReportingOutOfMemory("kismo-test", []() -> int { throw std::bad_alloc(); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kismo-test: Out of memory\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(runReportingOutOfMemory("kismo-test", [] { return 3; }), 3);
}

}  // namespace
}  // namespace kismo
