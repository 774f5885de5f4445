/*
 * Holds the icon's words in a constant array and hands out a view of it that stays valid
 * throughout.
 */
#include "display/render/window_icon.h"

namespace kismo::render {
namespace {

constexpr std::uint32_t kWords[] = {
#include "display/render/window_icon_pixels.inc"
};

}  // namespace

std::span<const std::uint32_t> windowIconWords() { return kWords; }

}  // namespace kismo::render
