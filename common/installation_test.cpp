/*
 * Checks both kinds of program folder on real temporary trees. The first test makes a lone folder
 * and expects every answer to stay in it; the second adds the private library folder and expects
 * places relative to bin. Both use a folder name with a space, which the paths must survive.
 */
#include "common/installation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/file_system.h"
#include "common/text.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

namespace fs = std::filesystem;

std::u16string u16(const fs::path& path) { return decodePath(path.lexically_normal().string()); }

TEST(Installation, AFolderWithoutThePrivateLibraryFolderIsSelfContained) {
  testing::TempDir root;
  const auto bin = root.path() / "portable copy";
  fs::create_directories(bin);
  EXPECT_FALSE(installationOf(systemFileSystem(), u16(bin)));
  EXPECT_EQ(privateLibraryDirectory(systemFileSystem(), u16(bin)), u16(bin));
  EXPECT_EQ(installationRegistryPath(systemFileSystem(), u16(bin)), u16(bin / "registry.ini"));
}

TEST(Installation, AnInstalledTreeIsFoundRelativeToItsPrograms) {
  testing::TempDir root;
  const auto prefix = root.path() / "a prefix";
  const auto bin = prefix / "bin";
  fs::create_directories(bin);
  // This folder alone decides; the data and configuration folders are not created, yet their
  // places are expected below.
  fs::create_directories(bin / KISMO_BIN_TO_PRIVATE_LIBRARIES);
  const auto installation = installationOf(systemFileSystem(), u16(bin));
  ASSERT_TRUE(installation);
  EXPECT_EQ(installation->privateLibraries, u16(bin / KISMO_BIN_TO_PRIVATE_LIBRARIES));
  EXPECT_EQ(privateLibraryDirectory(systemFileSystem(), u16(bin)), installation->privateLibraries);
  EXPECT_EQ(installationRegistryPath(systemFileSystem(), u16(bin)), u16(bin / KISMO_BIN_TO_DATA / "registry.ini"));
  EXPECT_EQ(installation->configuration, u16(bin / KISMO_BIN_TO_CONFIGURATION));
  // The relative places never leave the prefix's folder upward by accident.
  EXPECT_EQ(u16(bin / KISMO_BIN_TO_DATA).rfind(u16(prefix), 0), 0u);
}

}  // namespace
}  // namespace kismo
