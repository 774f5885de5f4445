// Creating an object through a registry that another program left half
// written: cut after any byte, the registry either still names the whole
// library, and the object comes, or the creation fails with a message and
// no object. Nothing crashes and nothing half-loaded stays behind.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "hosting/component_loader.h"
#include "hosting/sample/sample_interface.h"
#include "hosting/self_registration.h"
#include "testing/component_test_support.h"
#include "testing/temp_dir.h"

namespace kismo::hosting {
namespace {

using testing::builtFile;
using testing::PrivateRegistry;
using testing::Ref;

TEST(RegistryFaults, RegistryCutAfterAnyByte) {
  PrivateRegistry registry;
  const std::string library = builtFile("libkismo_sample.so");
  std::u16string error;
  ASSERT_EQ(runSelfRegistration(decodeText(library), RegistrationAction::Register, error), abi::S_OK)
      << encodeUtf8(error);
  const std::string whole = kismo::testing::readFile(registry.path());
  ASSERT_NE(whole.find(library), std::string::npos);

  int created = 0;
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    registry.folder().write("registry.ini", whole.substr(0, length));
    Ref<sample::ISample> object;
    error.clear();
    const auto result = createInstanceByProgId(sample::kSampleProgId, sample::IID_ISample, object.out(), error);
    const bool libraryWhole = whole.substr(0, length).find(library + "\n") != std::string::npos ||
                              whole.substr(0, length).ends_with(library);
    if (result == abi::S_OK) {
      ++created;
      EXPECT_TRUE(object) << length;
      EXPECT_TRUE(libraryWhole) << "created from a registry cut at " << length;
    } else {
      EXPECT_FALSE(object) << length;
      EXPECT_FALSE(error.empty()) << length;
    }
    object.reset();
    freeUnusedLibraries();
  }
  EXPECT_GT(created, 0);
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(handle, nullptr) << "the library stayed loaded";
  if (handle != nullptr) ::dlclose(handle);
}

}  // namespace
}  // namespace kismo::hosting
