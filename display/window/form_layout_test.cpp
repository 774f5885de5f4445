#include "display/window/form_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace kismo {
namespace {

TEST(FortuneFormSize, TakesTheWidestLabelAndTheStackedHeightsAndAddsTheFrameOnEverySide) {
  // Two labels 3000 and 1500 twips wide and 1200 and 300 twips high at 15
  // twips per pixel, with a frame of 3 pixels.
  const std::vector<LabelSize> labels{{200, 80}, {100, 20}};
  const TwipSize size = fortuneFormSize(labels, 3, 3, 15);
  EXPECT_EQ(size.width, 3090);
  EXPECT_EQ(size.height, 1590);
}

TEST(FortuneFormSize, RoundsWidthsAndTheRunningHeightToWholeTwips) {
  // At 7.5 twips per pixel (192 dots per inch) every odd pixel count is a
  // half twip, which rounds to the even neighbour.
  const std::vector<LabelSize> labels{{133, 41}, {135, 41}, {1, 41}};
  const TwipSize size = fortuneFormSize(labels, 2, 4, 7.5);
  EXPECT_EQ(size.width, 1012 + 2 * 2 * 7.5);   // 1012.5 rounds down, 997.5 up
  EXPECT_EQ(size.height, 924 + 2 * 4 * 7.5);  // 308, 616, 924: not 922.5 rounded once
}

}  // namespace
}  // namespace kismo
