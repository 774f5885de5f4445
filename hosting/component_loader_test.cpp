/*
 * Tests loading, creation and unloading with real libraries built for the purpose, then the
 * libraries' raw exports, then self-registration. PrivateRegistry gives a test its own registry
 * folder, while the list of loaded libraries is shared by the whole process. The loader tests
 * therefore register the sample first and watch the counts that freeUnusedLibraries() returns.
 * Failure cases check the message and the cleared out-pointer as well as the result code.
 */
#include "hosting/component_loader.h"

#include <dlfcn.h>
#include <elf.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "hosting/sample/sample_interface.h"
#include "hosting/self_registration.h"
#include "testing/component_test_support.h"
#include "testing/temp_dir.h"

namespace kismo::hosting {
namespace {

using testing::builtFile;
using testing::PrivateRegistry;
using testing::Ref;

std::u16string u16(const std::string& text) { return decodeText(text); }

// True while the library at `path` is loaded in this process.
bool isLoaded(const std::string& path) {
  // RTLD_NOLOAD loads nothing: it yields a handle only if the library is already resident. That
  // handle adds a reference, which dlclose gives back so that asking does not keep the library
  // loaded.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}

// Returns void because ASSERT_EQ needs that. A failure here ends this helper but not the test that
// called it.
void registerSample() {
  std::u16string error;
  ASSERT_EQ(runSelfRegistration(u16(builtFile("libkismo_sample.so")), RegistrationAction::Register,
                                error),
            abi::S_OK)
      << encodeUtf8(error);
}

TEST(ComponentLoader, UnloadsALibraryOnlyWhenItHasNoObjectLeft) {
  PrivateRegistry registry;
  registerSample();
  // Clears out libraries that earlier tests in this process left idle, so the counts below concern
  // the sample alone.
  freeUnusedLibraries();
  const auto library = builtFile("libkismo_sample.so");
  Ref<sample::ISample> first, second;
  std::u16string error;
  ASSERT_EQ(createInstanceByProgId(u"Kismo.Sample", sample::IID_ISample, first.out(), error), abi::S_OK)
      << encodeUtf8(error);
  // The other spelling shows that names are matched without regard to case. It also finds the
  // library already loaded, so the list still has one entry for both objects.
  ASSERT_EQ(createInstanceByProgId(u"kismo.sample", sample::IID_ISample, second.out(), error), abi::S_OK);
  EXPECT_EQ(freeUnusedLibraries(), 0);
  first.reset();
  EXPECT_EQ(freeUnusedLibraries(), 0);
  // One of two objects is gone, and the remaining one must still keep the code in memory.
  EXPECT_TRUE(isLoaded(library));
  second.reset();
  EXPECT_EQ(freeUnusedLibraries(), 1);
  EXPECT_FALSE(isLoaded(library));
}

// A copy of a built library whose ELF header names another machine than
// the one it was built for.
std::string foreignCopy(const kismo::testing::TempDir& dir, const std::string& name) {
  std::string bytes = kismo::testing::readFile(builtFile(name));
  // An ELF header holds its machine number in bytes 18 and 19, read here low byte first. The shift
  // binds tighter than the bitwise or, so only the second byte is shifted.
  const unsigned own = static_cast<unsigned char>(bytes.at(18)) | static_cast<unsigned char>(bytes.at(19)) << 8;
  // Picks a machine that is sure to differ from the build's own: an x86-64 library is relabelled
  // as AArch64, and any other as x86-64.
  const unsigned other = own == EM_X86_64 ? EM_AARCH64 : EM_X86_64;
  bytes[18] = static_cast<char>(other & 0xFF);
  bytes[19] = static_cast<char>(other >> 8);
  return dir.write("foreign.so", bytes);
}

// Runs one creation per broken setup, going from registry faults through loading faults to a
// library whose exports are fine but which gives no factory.
TEST(ComponentLoader, BadRegistrationsGiveClearErrorsAndNoObject) {
  PrivateRegistry registry;
  const auto& dir = registry.folder();
  const std::string textFile = dir.write("notes.so", "not a library\n");
  const std::string foreign = foreignCopy(dir, "libkismo_sample.so");
  // Builds a well-formed registry text in which the name leads to the class id and the class id to
  // `library`, so that the library is the one thing wrong.
  auto registration = [](const std::string& library) {
    return "[ProgID:Kismo.Sample]\nCLSID={6B0E2D44-1C3F-4A8E-9F52-7D3A0C18E5B9}\n"
           "[CLSID:{6B0E2D44-1C3F-4A8E-9F52-7D3A0C18E5B9}]\nInprocServer=" + library + "\n";
  };
  struct Case {
    const char* label;
    std::string registryText;  // empty: no registry at all
    abi::HRESULT result;
    std::string words;
  };
  const Case cases[] = {
      {"no registry", "", abi::REGDB_E_CLASSNOTREG, "Kismo.Sample"},
      {"name not registered", "[ProgID:Other]\nCLSID={6B0E2D44-1C3F-4A8E-9F52-7D3A0C18E5B9}\n",
       abi::REGDB_E_CLASSNOTREG, "Class not registered: Kismo.Sample"},
      {"malformed", "[ProgID:Kismo.Sample]\nCLSID={6B0E2D44}\n", abi::REGDB_E_CLASSNOTREG, "malformed"},
      {"missing library", registration(dir.file("gone.so")), abi::E_FAIL, dir.file("gone.so") + " does not exist"},
      {"not a library", registration(textFile), abi::E_FAIL, textFile + " cannot be loaded"},
      {"no exports", registration(builtFile("libkismo_plain.so")), abi::E_FAIL,
       "does not export DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer"},
      {"exports that are data", registration(builtFile("libkismo_data_exports.so")), abi::E_FAIL,
       "its exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer are not functions"},
      {"no class factory", registration(builtFile("libkismo_factoryless.so")), abi::E_FAIL,
       "DllGetClassObject returned no class factory"},
      {"another architecture", registration(foreign), abi::E_FAIL,
       foreign + " cannot be loaded: it is built for another architecture"},
  };
  for (const auto& c : cases) {
    // Removes what the previous case wrote; a case with empty text then really has no registry.
    std::filesystem::remove(registry.path());
    if (!c.registryText.empty()) dir.write("registry.ini", c.registryText);
    // Starts as a non-null dummy, so the null check below proves that the call cleared it.
    void* object = reinterpret_cast<void*>(1);
    std::u16string error;
    EXPECT_EQ(createInstanceByProgId(u"Kismo.Sample", sample::IID_ISample, &object, error), c.result)
        << c.label;
    EXPECT_EQ(object, nullptr) << c.label;
    EXPECT_NE(encodeUtf8(error).find(c.words), std::string::npos) << c.label << ": " << encodeUtf8(error);
  }
  // A library refused for its missing exports must not stay loaded.
  EXPECT_FALSE(isLoaded(builtFile("libkismo_plain.so")));
}

TEST(ComponentLoader, RefusesANullOutPointerAndAnUnknownInterface) {
  PrivateRegistry registry;
  registerSample();
  std::u16string error;
  // A null out-pointer is refused before the registry is read.
  EXPECT_EQ(createInstanceByProgId(u"Kismo.Sample", sample::IID_ISample, nullptr, error), abi::E_POINTER);
  const abi::GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  void* object = nullptr;
  // The class is found and an object is made, but the object refuses the interface. The factory's
  // own Release then destroys it.
  EXPECT_EQ(createInstanceByProgId(u"Kismo.Sample", unknown, &object, error), abi::E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // The count of 1 shows that the refused request left no object behind to hold the library.
  EXPECT_EQ(freeUnusedLibraries(), 1);
}

// The library's own exports, reached without the loader.
class SampleExports : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opened directly, so the loader's list knows nothing of this handle and the fixture must
    // close it itself.
    handle_ = ::dlopen(builtFile("libkismo_sample.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr);
    getClassObject_ = reinterpret_cast<abi::DllGetClassObjectFn>(::dlsym(handle_, "DllGetClassObject"));
    canUnloadNow_ = reinterpret_cast<abi::DllCanUnloadNowFn>(::dlsym(handle_, "DllCanUnloadNow"));
  }
  void TearDown() override {
    // The tests' Ref variables are locals and are gone by now. That order matters, because
    // releasing an object runs code inside the library.
    if (handle_ != nullptr) ::dlclose(handle_);
  }

  void* handle_ = nullptr;
  abi::DllGetClassObjectFn getClassObject_ = nullptr;
  abi::DllCanUnloadNowFn canUnloadNow_ = nullptr;
};

// Holds the library by a factory, a lock and an object in turn, and checks that each alone is
// enough to answer S_FALSE.
TEST_F(SampleExports, CanUnloadNowOnlyWithoutObjectsFactoriesAndLocks) {
  EXPECT_EQ(canUnloadNow_(), abi::S_OK);
  Ref<abi::IClassFactory> factory;
  ASSERT_EQ(getClassObject_(&sample::CLSID_Sample, &abi::IID_IClassFactory, factory.out()), abi::S_OK);
  EXPECT_EQ(canUnloadNow_(), abi::S_FALSE);
  ASSERT_EQ(factory->LockServer(1), abi::S_OK);
  Ref<abi::IDispatch> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, &abi::IID_IDispatch, object.out()), abi::S_OK);
  // The lock was taken through this factory but belongs to the module, so it must outlive it.
  factory.reset();
  object.reset();
  EXPECT_EQ(canUnloadNow_(), abi::S_FALSE);  // the lock alone holds it
  Ref<abi::IClassFactory> again;
  ASSERT_EQ(getClassObject_(&sample::CLSID_Sample, &abi::IID_IClassFactory, again.out()), abi::S_OK);
  ASSERT_EQ(again->LockServer(0), abi::S_OK);
  ASSERT_EQ(again->LockServer(0), abi::S_OK);  // one unlock too many is ignored
  // Created after the surplus unlock, to show that the object still counts in full.
  ASSERT_EQ(again->CreateInstance(nullptr, &abi::IID_IDispatch, object.out()), abi::S_OK);
  again.reset();
  EXPECT_EQ(canUnloadNow_(), abi::S_FALSE);  // the object holds it
  object.reset();
  EXPECT_EQ(canUnloadNow_(), abi::S_OK);
}

TEST_F(SampleExports, RefuseOtherClassesAggregationAndNullPointers) {
  const abi::GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject_(&other, &abi::IID_IClassFactory, &out), abi::CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(getClassObject_(&sample::CLSID_Sample, &abi::IID_IClassFactory, nullptr), abi::E_POINTER);
  EXPECT_EQ(getClassObject_(nullptr, &abi::IID_IClassFactory, &out), abi::E_POINTER);

  Ref<abi::IClassFactory> factory;
  // A factory asked for as IUnknown can be held as IClassFactory here because QueryInterface
  // returns the same pointer for both.
  ASSERT_EQ(getClassObject_(&sample::CLSID_Sample, &abi::IID_IUnknown, factory.out()), abi::S_OK);
  Ref<abi::IDispatch> outer;
  ASSERT_EQ(factory->CreateInstance(nullptr, &abi::IID_IDispatch, outer.out()), abi::S_OK);
  // Set to a dummy again, so the refusal below has something to clear.
  out = reinterpret_cast<void*>(1);
  // Any non-null outer object is refused, before the creator is called.
  EXPECT_EQ(factory->CreateInstance(outer.get(), &abi::IID_IUnknown, &out), abi::CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, &abi::IID_IDispatch, nullptr), abi::E_POINTER);
  EXPECT_EQ(factory->QueryInterface(&abi::IID_IDispatch, &out), abi::E_NOINTERFACE);
  EXPECT_EQ(factory->QueryInterface(&abi::IID_IUnknown, nullptr), abi::E_POINTER);
  outer.reset();
  factory.reset();
  // Fails if one of the refused calls above left a factory or object counted.
  EXPECT_EQ(canUnloadNow_(), abi::S_OK);
}

// Covers an unmarked build of the sample, a library without the exports and a file that is absent;
// all three get the same message.
TEST(SelfRegistration, RefusesLibrariesNotMarkedAsSelfRegistering) {
  PrivateRegistry registry;
  for (const char* name : {"libkismo_sample_unmarked.so", "libkismo_plain.so", "missing.so"}) {
    std::u16string error;
    EXPECT_EQ(runSelfRegistration(u16(builtFile(name)), RegistrationAction::Register, error), abi::E_FAIL)
        << name;
    EXPECT_NE(error.find(u"Not a self-registering library"), std::u16string::npos) << encodeUtf8(error);
    EXPECT_FALSE(isLoaded(builtFile(name))) << name;
  }
  // A refusal must not even create an empty registry file.
  EXPECT_FALSE(std::filesystem::exists(registry.path()));
}

TEST(SelfRegistration, RegistersTheAbsolutePathAndUnregistersAgain) {
  PrivateRegistry registry;
  // An unrelated section, there to show that registering and unregistering leave other entries
  // alone.
  registry.folder().write("registry.ini", "[Kept]\nKey=Value\n");
  std::u16string error;
  ASSERT_EQ(runSelfRegistration(u16(builtFile("libkismo_sample.so")), RegistrationAction::Register, error),
            abi::S_OK);
  const std::string text = kismo::testing::readFile(registry.path());
  // The expected path is canonical, so the entry does not depend on the current folder.
  EXPECT_NE(text.find("InprocServer=" + std::filesystem::canonical(builtFile("libkismo_sample.so")).string()),
            std::string::npos)
      << text;
  ASSERT_EQ(runSelfRegistration(u16(builtFile("libkismo_sample.so")), RegistrationAction::Unregister, error),
            abi::S_OK);
  // Compares the whole file, so leftover sections or blank lines would fail too.
  EXPECT_EQ(kismo::testing::readFile(registry.path()), "[Kept]\nKey=Value\n");
}

TEST(SelfRegistration, ReportsARegistryThatCannotBeWritten) {
  PrivateRegistry registry;
  // A directory in the registry file's place makes writing fail whatever permissions the tests run
  // with.
  std::filesystem::create_directory(registry.path());
  std::u16string error;
  EXPECT_EQ(runSelfRegistration(u16(builtFile("libkismo_sample.so")), RegistrationAction::Register, error),
            abi::E_FAIL);
  EXPECT_NE(error.find(u"DllRegisterServer of "), std::u16string::npos) << encodeUtf8(error);
  EXPECT_NE(error.find(u16(registry.path())), std::u16string::npos) << encodeUtf8(error);
  // The failed attempt must not have replaced the obstacle with a file.
  EXPECT_TRUE(std::filesystem::is_directory(registry.path()));
}

}  // namespace
}  // namespace kismo::hosting
