/*
 * Tests the two desktop calculations that work on plain values, so no display is opened: struts
 * taken off a 1024 by 768 screen, and the resolution found in resource text.
 */
#include "display/x11/x11_desktop.h"

#include <gtest/gtest.h>

#include <vector>

namespace kismo::x11 {
namespace {

TEST(ScreenLessStruts, TakesEachReservedEdgeOffTheScreen) {
  const PixelRect screen{0, 0, 1024, 768};
  struct Case {
    std::vector<std::uint32_t> struts;
    PixelRect area;
  };
  // A bottom strut of 40 moves the edge to 768 - 40 = 728. One of 5000 is held to the height of
  // 768, so the bottom lands on 0.
  const Case cases[] = {
      {{0, 0, 0, 40}, {0, 0, 1024, 728}},
      {{0, 0, 30, 0}, {0, 30, 1024, 768}},
      {{48, 0, 0, 0}, {48, 0, 1024, 768}},
      {{0, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 964, 768}},  // a partial strut's first four
      {{0, 0, 0, 5000}, {0, 0, 1024, 0}},                          // never past the screen
      {{0, 0}, {0, 0, 1024, 768}},                                 // too short to mean anything
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screenLessStruts(screen, c.struts.data(), static_cast<int>(c.struts.size())), c.area);
  }
}

TEST(DotsPerInchOf, ReadsXftDpiFromTheResourcesElse96) {
  // Unreadable and out-of-range values end at 96 like a missing line, and the last case has no
  // newline to close it.
  const std::pair<const char*, double> cases[] = {
      {"", 96},
      {"Xft.dpi:\t144\n", 144},
      {"Xcursor.size:\t24\nXft.dpi: 120.5\nXft.hinting: 1\n", 120.5},
      {"Xft.dpi:\tlarge\n", 96},
      {"Xft.dpi:\t0\n", 96},
      {"Xft.dpi:\t100000\n", 96},
      {"*Xft.dpi:\t144\n", 96},
      {"Xft.dpi:\t192", 192},
  };
  for (const auto& [resources, dpi] : cases) EXPECT_DOUBLE_EQ(dotsPerInchOf(resources), dpi) << resources;
}

}  // namespace
}  // namespace kismo::x11
