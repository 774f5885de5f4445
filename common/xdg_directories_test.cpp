/*
 * Checks the directory functions against variables set through ScopedEnvironment objects: absolute
 * values are taken, others give the defaults, and the list of system directories keeps its order.
 */
#include "common/xdg_directories.h"

#include <gtest/gtest.h>

#include "testing/scoped_environment.h"

namespace kismo {
namespace {

using testing::ScopedEnvironment;

TEST(XdgDirectories, TakeAbsoluteVariablesAndOtherwiseTheirDefaults) {
  // Fixed for the whole test, so the expected defaults do not depend on the account that runs it.
  ScopedEnvironment home("HOME", "/home/someone");
  {
    ScopedEnvironment config("XDG_CONFIG_HOME", "/c");
    ScopedEnvironment data("XDG_DATA_HOME", "/d");
    ScopedEnvironment state("XDG_STATE_HOME", "/s");
    EXPECT_EQ(userConfigDirectory(), u"/c");
    EXPECT_EQ(userDataDirectory(), u"/d");
    EXPECT_EQ(userStateDirectory(), u"/s");
  }
  for (const char* value : {"", "relative/path"}) {
    ScopedEnvironment config("XDG_CONFIG_HOME", value);
    ScopedEnvironment data("XDG_DATA_HOME", value);
    ScopedEnvironment state("XDG_STATE_HOME", value);
    EXPECT_EQ(userConfigDirectory(), u"/home/someone/.config");
    EXPECT_EQ(userDataDirectory(), u"/home/someone/.local/share");
    EXPECT_EQ(userStateDirectory(), u"/home/someone/.local/state");
  }
}

TEST(XdgDirectories, ConfigDirsKeepTheirOrderAndSkipRelativeEntries) {
  // The second case combines a relative entry, an empty one and a trailing colon, leaving just
  // /two. The last two cases leave no usable entry and so expect /etc/xdg.
  const struct {
    const char* value;
    std::vector<std::u16string> directories;
  } cases[] = {
      {"/one:/two", {u"/one", u"/two"}},
      {"rel::/two:", {u"/two"}},
      {"", {u"/etc/xdg"}},
      {"only/relative", {u"/etc/xdg"}},
  };
  for (const auto& c : cases) {
    ScopedEnvironment dirs("XDG_CONFIG_DIRS", c.value);
    EXPECT_EQ(systemConfigDirectories(), c.directories) << c.value;
  }
}

}  // namespace
}  // namespace kismo
