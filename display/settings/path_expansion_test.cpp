/*
 * Checks expandPath in two ways: the first test passes its own variable lookup, so its results do
 * not depend on the machine's environment, while the second leaves the lookup out and sets
 * variables of the process instead. The table of written and expanded texts fixes which leading
 * forms are replaced and which come back as typed.
 */
#include "display/settings/path_expansion.h"

#include <gtest/gtest.h>

#include <map>

#include "common/text.h"
#include "testing/scoped_environment.h"

namespace kismo {
namespace {

TEST(PathExpansionTest, ExpandsALeadingHomeOrXdgFolderOnly) {
  const std::map<std::u16string, std::u16string> values = {
      {u"HOME", u"/home/me"}, {u"XDG_STATE_HOME", u"/home/me/.local/state"}};
  const PathVariables variables = [&](std::u16string_view name) -> std::optional<std::u16string> {
    const auto found = values.find(std::u16string(name));
    // A name outside the map counts as unset, and a path starting with such a variable is expected
    // back unchanged.
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
  const struct {
    std::u16string_view written;
    std::u16string_view expanded;
  } cases[] = {
      {u"~/fortunes", u"/home/me/fortunes"},
      {u"~", u"/home/me"},
      {u"$HOME/fortunes", u"/home/me/fortunes"},
      {u"${HOME}", u"/home/me"},
      {u"${XDG_STATE_HOME}/kismo/LastFort.txt", u"/home/me/.local/state/kismo/LastFort.txt"},
      {u"$XDG_STATE_HOME/x", u"/home/me/.local/state/x"},
      // Kept as written: other users, other variables, unset ones, a name
      // that runs on, references past the start, and plain paths.
      {u"~other/fortunes", u"~other/fortunes"},
      {u"$USER/fortunes", u"$USER/fortunes"},
      {u"$XDG_RUNTIME_DIR/x", u"$XDG_RUNTIME_DIR/x"},
      {u"$HOMEWARD/x", u"$HOMEWARD/x"},
      {u"${HOME", u"${HOME"},
      {u"/srv/$HOME/~/x", u"/srv/$HOME/~/x"},
      {u"fortunes", u"fortunes"},
      {u"", u""},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed text tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(expandPath(c.written, variables), c.expanded) << encodeUtf8(c.written);
}

TEST(PathExpansionTest, TheProcesssXdgFoldersTakeTheirDefaults) {
  testing::ScopedEnvironment home("HOME", "/home/me");
  testing::ScopedEnvironment state("XDG_STATE_HOME", "");
  testing::ScopedEnvironment config("XDG_CONFIG_HOME", "/conf");
  // The expected folder is built from HOME, /home/me plus .local/state, whereas XDG_CONFIG_HOME
  // below gives /conf as it was set.
  EXPECT_EQ(expandPath(u"$XDG_STATE_HOME/kismo"), u"/home/me/.local/state/kismo");
  EXPECT_EQ(expandPath(u"${XDG_CONFIG_HOME}/kismo"), u"/conf/kismo");
  EXPECT_EQ(expandPath(u"~/LastFort.txt"), u"/home/me/LastFort.txt");
}

}  // namespace
}  // namespace kismo
