// Kismo's icon as a window carries it for the task bars, window lists and
// switchers that read it from the window itself (X11's _NET_WM_ICON): at 16,
// 24, 32 and 48 pixels, the two small sizes drawn on a pixel grid of their
// own so that they stay readable. tools/make-icons.sh draws them from
// data/kismo-small.svg and data/kismo.svg, as it draws the theme's PNGs.
#pragma once

#include <cstdint>
#include <span>

namespace kismo::render {

// The words of the property: for each size its width, its height, then its
// pixels row by row as 0xAARRGGBB, alpha not premultiplied.
std::span<const std::uint32_t> windowIconWords();

}  // namespace kismo::render
