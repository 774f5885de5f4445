// A window layer plugin runs in the user's kismo, so it is loaded only when
// no other user could have put it where it is found.
#include "display/layer/window_layer_loader.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "common/text.h"
#include "testing/component_test_support.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace kismo {
namespace {

namespace fs = std::filesystem;

// A portable copy of the program whose X11 plugin is in truth a library
// that is no window layer, so that loading it shows in what is said.
class PortableCopy : public ::testing::Test {
 protected:
  PortableCopy() { fs::copy_file(hosting::testing::builtFile("libkismo_plain.so"), plugin_); }

  // What opening the window layer wrote on standard error; the layer
  // itself is never there.
  std::string openAndTell() {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(openWindowLayer(decodePath(folder_.path().string())).layer, nullptr);
    return ::testing::internal::GetCapturedStderr();
  }

  bool pluginLoaded() const {
    void* handle = ::dlopen(plugin_.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) ::dlclose(handle);
    return handle != nullptr;
  }

  testing::TempDir folder_;
  const fs::path plugin_ = folder_.path() / "libkismo-x11.so";
  testing::ScopedEnvironment layer_{"KISMO_WINDOW_LAYER", "x11"};
};

TEST_F(PortableCopy, APluginInAFolderAnyoneMayWriteIsNotLoaded) {
  fs::permissions(folder_.path(), fs::perms(0777));
  EXPECT_EQ(openAndTell(), "Kismo: the window layer " + plugin_.string() + " is not loaded: " +
                               folder_.path().string() + " may be written by any user\n");
  EXPECT_FALSE(pluginLoaded());

  fs::permissions(folder_.path(), fs::perms(0755));
  EXPECT_EQ(openAndTell(), "Kismo: the window layer " + plugin_.string() +
                               " is not a window layer: it does not export the function " + kWindowLayerEntry +
                               "\n");
}

TEST_F(PortableCopy, APluginPlantedByAnotherUserIsNotLoaded) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(::chown(plugin_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  EXPECT_EQ(openAndTell(), "Kismo: the window layer " + plugin_.string() + " is not loaded: " + plugin_.string() +
                               " belongs to another user\n");
  EXPECT_FALSE(pluginLoaded());
}

}  // namespace
}  // namespace kismo
