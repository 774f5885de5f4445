// The size `sDisplay` gives the fortune form: as wide as its widest label
// and as high as its labels stacked, plus the dialog frame on every side.
// The form keeps its size in twips (1/1440 inch), rounded to whole twips
// the way the form's own unit is, and the placement turns it into pixels
// once, with the form's place.
#pragma once

#include <cstdint>
#include <span>

namespace kismo {

inline constexpr double kTwipsPerInch = 1440;

// A label's size in pixels: its widest line and its lines' height together.
struct LabelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// A form's size in twips.
struct TwipSize {
  double width = 0;
  double height = 0;
};

// The form's size for `labels` stacked one under the other: the widest
// label's width and the running sum of their heights, each rounded to a
// whole number of twips (half to even), plus the dialog frame of `frameX`
// x `frameY` pixels on every side.
TwipSize fortuneFormSize(std::span<const LabelSize> labels, std::int32_t frameX, std::int32_t frameY,
                         double twipsPerPixel);

}  // namespace kismo
