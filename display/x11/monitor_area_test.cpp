/*
 * Checks the choice of monitor, the clipped work area and the change of origin on a 2560 by 1024
 * screen that two 1280-wide monitors share.
 */
#include "display/x11/monitor_area.h"

#include <gtest/gtest.h>

namespace kismo::x11 {
namespace {

const PixelRect kScreen{0, 0, 2560, 1024};
const PixelRect kLeft{0, 0, 1280, 1024};
const PixelRect kRight{1280, 0, 2560, 1024};

TEST(PrimaryMonitor, IsTheOneMarkedPrimaryElseTheFirstElseTheScreen) {
  struct Case {
    const char* name;
    std::vector<Monitor> monitors;
    PixelRect primary;
  };
  // In the last case the mark sits on a monitor without area, so it is passed over and the first
  // usable one wins.
  const Case cases[] = {
      {"marked", {{kLeft, false}, {kRight, true}}, kRight},
      {"none marked", {{kRight, false}, {kLeft, false}}, kRight},
      {"no monitors", {}, kScreen},
      {"an empty one marked", {{{5, 5, 5, 5}, true}, {kLeft, false}}, kLeft},
  };
  for (const auto& c : cases) EXPECT_EQ(primaryMonitorOf(c.monitors, kScreen), c.primary) << c.name;
}

TEST(WorkAreaOnMonitor, CutsTheScreensWorkAreaToTheMonitor) {
  struct Case {
    const char* name;
    PixelRect workArea;
    PixelRect monitor;
    PixelRect cut;
  };
  // The last monitor is shorter than the screen: the bottom is cut from 1024 to 768, while the top
  // stays at the work area's 30.
  const Case cases[] = {
      {"a bottom panel across the screen", {0, 0, 2560, 980}, kLeft, {0, 0, 1280, 980}},
      {"the same, on the right monitor", {0, 0, 2560, 980}, kRight, {1280, 0, 2560, 980}},
      {"a left panel of the left monitor", {48, 0, 2560, 1024}, kLeft, {48, 0, 1280, 1024}},
      {"no panel", kScreen, kRight, kRight},
      {"a work area off the monitor", {0, 0, 1000, 1024}, kRight, kRight},
      {"monitors of other heights", {0, 30, 2560, 1024}, {1280, 0, 2560, 768}, {1280, 30, 2560, 768}},
  };
  for (const auto& c : cases) EXPECT_EQ(workAreaOnMonitor(c.workArea, c.monitor), c.cut) << c.name;
  // The right monitor starts at 1280, 0, so 1300 becomes 20 and 2560 becomes 1280, with top and
  // bottom unchanged.
  EXPECT_EQ(relativeTo({1300, 30, 2560, 768}, kRight), (PixelRect{20, 30, 1280, 768}));
}

}  // namespace
}  // namespace kismo::x11
