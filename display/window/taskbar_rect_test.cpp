/*
 * Checks the bar on a 640 x 480 screen against a table of work areas. The bar's inner side lies on
 * the work area's edge and its other sides 2 pixels outside the screen, hence -2, 642 and 482.
 */
#include "display/window/taskbar_rect.h"

#include <gtest/gtest.h>

namespace kismo {
namespace {

TEST(TaskbarFromWorkArea, TurnsTheReservedEdgeIntoABarReachingPastTheScreen) {
  const PixelRect screen{0, 0, 640, 480};
  struct Case {
    const char* name;
    PixelRect available;
    PixelRect bar;
  };
  const Case cases[] = {
      {"bottom panel", {0, 0, 640, 450}, {-2, 450, 642, 482}},
      {"top panel", {0, 30, 640, 480}, {-2, -2, 642, 30}},
      {"left panel", {60, 0, 640, 480}, {-2, -2, 60, 482}},
      {"right panel", {0, 0, 580, 480}, {580, -2, 642, 482}},
      {"top and bottom: bottom wins", {0, 30, 640, 450}, {-2, 450, 642, 482}},
      {"no panel: against the bottom edge", {0, 0, 640, 480}, {-2, 480, 642, 482}},
  };
  for (const auto& c : cases) EXPECT_EQ(taskbarFromWorkArea(screen, c.available), c.bar) << c.name;
}

}  // namespace
}  // namespace kismo
