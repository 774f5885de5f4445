// Creating an object through a registry that another program left half
// written: cut after any byte, the registry either still names the whole
// library, and the object comes, or the creation fails with a message and
// no object. Nothing crashes and nothing half-loaded stays behind.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "common/file_system_wrapper.h"
#include "common/ini_document.h"
#include "common/text.h"
#include "hosting/component_loader.h"
#include "hosting/guid_text.h"
#include "hosting/registry.h"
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
  // The path has to stand in the file exactly as `library` spells it, or the search for it in each
  // cut below would prove nothing.
  ASSERT_NE(whole.find(library), std::string::npos);

  int created = 0;
  // Runs from the empty file to the uncut one, both included.
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    registry.folder().write("registry.ini", whole.substr(0, length));
    Ref<sample::ISample> object;
    error.clear();
    const auto result = createInstanceByProgId(sample::kSampleProgId, sample::IID_ISample, object.out(), error);
    // The path is whole when its line break follows or when the cut falls right behind it. A cut
    // inside the path leaves a shorter path that is still absolute, so the lookup accepts it and
    // the loading has to fail.
    const bool libraryWhole = whole.substr(0, length).find(library + "\n") != std::string::npos ||
                              whole.substr(0, length).ends_with(library);
    if (result == abi::S_OK) {
      // Counted so that the test cannot pass by failing at every length; the uncut registry at
      // least should give an object.
      ++created;
      EXPECT_TRUE(object) << length;
      EXPECT_TRUE(libraryWhole) << "created from a registry cut at " << length;
    } else {
      EXPECT_FALSE(object) << length;
      EXPECT_FALSE(error.empty()) << length;
    }
    // The object goes before the libraries are freed, since a library with a live object is still
    // in use.
    object.reset();
    freeUnusedLibraries();
  }
  EXPECT_GT(created, 0);
  // RTLD_NOLOAD gives a handle only if the library is already in the process and does not load it.
  // Such a handle counts as a reference, hence the dlclose below.
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(handle, nullptr) << "the library stayed loaded";
  if (handle != nullptr) ::dlclose(handle);
}

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Entry `i` of many, each with names and identifiers of its own.
ClassRegistration numberedEntry(std::uint32_t i) {
  const auto number = asciiToU16(std::to_string(i));
  // The number becomes the first field of both identifiers: entry 7 is Test.Thing7 with
  // /opt/lib/thing7.so. The remaining fields differ between class and type library, so the two
  // never coincide.
  return {u"Test.Thing" + number, abi::GUID{i, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, u"/opt/lib/thing" + number + u".so",
          abi::GUID{i, 11, 12, {13, 14, 15, 16, 17, 18, 19, 20}}, u"Thing", u"Thing server", u"1.0"};
}

// Runs `perEntry` on entries 0 to writers * each - 1, `writers` processes at once.
void concurrently(int writers, int each, bool (*perEntry)(FileSystem&, std::u16string_view,
                                                         const ClassRegistration&, std::u16string&),
                  const std::string& registry) {
  std::vector<pid_t> children;
  for (int writer = 0; writer < writers; ++writer) {
    const pid_t child = ::fork();
    if (child == 0) {
      for (int i = 0; i < each; ++i) {
        std::u16string error;
        // Gives each writer a range of its own: with 20 each, writer 2 handles entries 40 to 59.
        const auto entry = numberedEntry(static_cast<std::uint32_t>(writer * each + i));
        // The child leaves by _exit, so it does not return into the test runner or flush output
        // buffers it inherited from the parent.
        if (!perEntry(systemFileSystem(), decodePath(registry), entry, error)) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  // Waiting starts only after every child has been forked; waiting inside the first loop would run
  // the writers one after another.
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status is the child's only way to report, as a failed expectation there would not
    // reach this process. A child killed by a signal fails the first half.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a failure";
  }
}

TEST(RegistryFaults, ConcurrentWritersKeepEveryEntry) {
  kismo::testing::TempDir dir;
  // A section that belongs to none of the writers and has to survive all of their rewrites.
  const auto registry = dir.write("registry.ini", "[Kept]\nKey=Value\n");
  constexpr int kWriters = 4;
  constexpr int kEach = 20;
  concurrently(kWriters, kEach, &registerClass, registry);
  auto document = loadIniFile(systemFileSystem(), decodePath(registry));
  ASSERT_TRUE(document);
  int missing = 0;
  for (std::uint32_t i = 0; i < kWriters * kEach; ++i) {
    const auto entry = numberedEntry(i);
    // A name that is not found compares unequal as well, so lost and wrong entries are both
    // counted, over 4 * 20 = 80 entries.
    if (document->find(u"ProgID:" + entry.progId, u"CLSID") != guidToU16(entry.classId)) ++missing;
  }
  EXPECT_EQ(missing, 0) << "registrations lost";

  concurrently(kWriters, kEach, &unregisterClass, registry);
  // Compares bytes, so a leftover section or a changed layout of the kept one would show.
  EXPECT_EQ(kismo::testing::readFile(registry), "[Kept]\nKey=Value\n") << "unregistrations lost";
  // The exact listing also fails if a lock or temporary file stays beside the registry.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"registry.ini"});
}

TEST(RegistryFaults, ARegistryThatIsALinkIsWrittenThrough) {
  kismo::testing::TempDir dir;
  const auto target = dir.write("shared/registry.ini", "[Kept]\nKey=Value\n");
  const auto link = dir.file("registry.ini");
  fs::create_symlink(target, link);
  std::u16string error;
  ASSERT_TRUE(registerClass(systemFileSystem(), decodePath(link), numberedEntry(1), error)) << encodeUtf8(error);
  // Renaming a new file over the path would have put an ordinary file in the link's place and left
  // the target without the entry.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(kismo::testing::readFile(target).find("[ProgID:Test.Thing1]"), std::string::npos);
}

// The real file system, except that every new file is refused with the
// system's words for a full disk.
class FullDisk final : public FileSystemWrapper {
 public:
  FullDisk() : FileSystemWrapper(systemFileSystem()) {}
  // Only opening for writing is replaced, so folder, lock and loading work as usual and the
  // failure arises in store(), after the document has been changed in memory.
  std::unique_ptr<OutputFile> openWrite(std::u16string_view, WriteTarget, std::u16string& error) override {
    error = u"No space left on device";
    return nullptr;
  }
};

TEST(RegistryFaults, AFailedWriteNamesItsCauseAndKeepsTheRegistry) {
  kismo::testing::TempDir dir;
  const auto registry = dir.write("registry.ini", "[Kept]\nKey=Value\n");
  FullDisk disk;
  std::u16string error;
  EXPECT_FALSE(registerClass(disk, decodePath(registry), numberedEntry(1), error));
  EXPECT_EQ(encodeUtf8(error), registry + ": No space left on device");
  EXPECT_EQ(kismo::testing::readFile(registry), "[Kept]\nKey=Value\n");

  // Here a parent of the path is an ordinary file. registerClass ignores the reason its folders
  // cannot be made, so the message comes from the lock that fails next.
  const auto underAFile = dir.file("registry.ini/inside/registry.ini");
  EXPECT_FALSE(registerClass(systemFileSystem(), decodePath(underAFile), numberedEntry(1), error));
  EXPECT_EQ(encodeUtf8(error), underAFile + ": Not a directory");
}

// The cases of other users and groups are in library_trust_test.cpp, on
// files of any owner.
TEST(RegistryFaults, ALibraryOthersMayWriteIsNotLoaded) {
  PrivateRegistry registry;
  kismo::testing::TempDir dir;
  const fs::path folder = dir.path() / "libraries";
  fs::create_directory(folder);
  const auto library = (folder / "libkismo_sample.so").string();
  // The test works on a copy because it changes permissions, which must not touch the built
  // library.
  fs::copy_file(builtFile("libkismo_sample.so"), library);
  std::u16string error;
  ASSERT_EQ(runSelfRegistration(decodePath(library), RegistrationAction::Register, error), abi::S_OK)
      << encodeUtf8(error);
  // The first case changes nothing and shows that the library loads at all; without it, the
  // refusals could have some other cause.
  const struct {
    const char* label;
    std::function<void()> loosen;
    std::string fault;  // empty: the library loads
  } cases[] = {
      {"file and folders of the caller", [] {}, ""},
      {"file writable by anyone", [&] { fs::permissions(library, fs::perms(0666)); },
       library + " may be written by any user"},
      {"folder writable by anyone", [&] { fs::permissions(folder, fs::perms(0777)); },
       folder.string() + " may be written by any user"},
  };
  for (const auto& c : cases) {
    c.loosen();
    Ref<sample::ISample> object;
    error.clear();
    const auto result = createInstanceByProgId(sample::kSampleProgId, sample::IID_ISample, object.out(), error);
    if (c.fault.empty()) {
      EXPECT_EQ(result, abi::S_OK) << c.label << ": " << encodeUtf8(error);
    } else {
      EXPECT_NE(result, abi::S_OK) << c.label;
      // The whole text is compared, so the message has to name the very file or folder that is too
      // open.
      EXPECT_EQ(encodeUtf8(error), "The component library " + library + " is not loaded: " + c.fault) << c.label;
    }
    object.reset();
    // Unloads the library, so that the next case has to load it again and meets the permission
    // check.
    freeUnusedLibraries();
    // Both permissions are put back, so each case has just one thing wrong.
    fs::permissions(library, fs::perms(0644));
    fs::permissions(folder, fs::perms(0755));
  }
}

}  // namespace
}  // namespace kismo::hosting
