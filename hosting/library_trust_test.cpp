// Who may change a library before it is loaded: the rule over owners and
// modes, on a file system in memory where any user's files can be made,
// and on real files planted by another user.
#include "hosting/library_trust.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "common/file_system_wrapper.h"
#include "common/text.h"
#include "hosting/component_loader.h"
#include "hosting/sample/sample_interface.h"
#include "hosting/self_registration.h"
#include "hosting/shared_library.h"
#include "testing/component_test_support.h"
#include "testing/memory_file_system.h"
#include "testing/temp_dir.h"

namespace kismo::hosting {
namespace {

using testing::builtFile;
using kismo::testing::MemoryFileSystem;

// Serves as both the user id and the group id of the caller in the cases below.
constexpr std::uint32_t kCaller = 1000;
constexpr std::uint32_t kOther = 65534;
// Differs from the caller's group, so mode 0664 with this group is refused even while groupIsOwn
// is true.
constexpr std::uint32_t kOtherGroup = 2000;

// Each case starts from the same library and caller, applies its own change and then opens a path.
// The expected text is compared in full, so a case checks not only that the library is refused but
// also which step is blamed and for what reason.
TEST(LibraryTrust, RefusesWhatAnotherUserMayChangeOnTheWayToTheLibrary) {
  const std::u16string library = u"/opt/kismo/lib/libzelnor.so";
  const struct {
    const char* label;
    std::function<void(MemoryFileSystem&)> change;
    std::u16string path;
    std::u16string fault;  // empty: the library may be loaded
  } cases[] = {
      {"file and folders of the caller", [](MemoryFileSystem&) {}, library, u""},
      {"file and folders of root",
       [&](MemoryFileSystem& files) {
         files.files.at(library).ownership.owner = 0;
         // The folders on the way are checked as well as the file, so the case hands each of them
         // to root.
         for (const auto* folder : {u"/opt", u"/opt/kismo", u"/opt/kismo/lib"}) files.addFolder(folder).owner = 0;
       },
       library, u""},
      {"file writable by anyone", [&](MemoryFileSystem& files) { files.files.at(library).ownership.mode = 0666; },
       library, library + u" may be written by any user"},
      {"file writable by another group",
       [&](MemoryFileSystem& files) { files.files.at(library).ownership = {kCaller, kOtherGroup, 0664}; }, library,
       library + u" may be written by its group"},
      {"file writable by the caller's own group",
       [&](MemoryFileSystem& files) { files.files.at(library).ownership.mode = 0664; }, library, u""},
      {"file writable by the caller's group that lists others",
       [&](MemoryFileSystem& files) {
         files.files.at(library).ownership.mode = 0664;
         // Mode 0664 passes in the case before this one; it is the loss of groupIsOwn that turns
         // the same mode into a refusal.
         files.identity.groupIsOwn = false;
       },
       library, library + u" may be written by its group"},
      {"file of another user", [&](MemoryFileSystem& files) { files.files.at(library).ownership.owner = kOther; },
       library, library + u" belongs to another user"},
      {"folder writable by anyone", [](MemoryFileSystem& files) { files.addFolder(u"/opt/kismo").mode = 0777; },
       library, u"/opt/kismo may be written by any user"},
      {"folder of another user", [](MemoryFileSystem& files) { files.addFolder(u"/opt").owner = kOther; }, library,
       u"/opt belongs to another user"},
      {"sticky folder of another user, writable by anyone",
       [](MemoryFileSystem& files) { files.addFolder(u"/opt/kismo/lib") = {kOther, kOther, 01777}; }, library,
       u"/opt/kismo/lib belongs to another user"},
      {"root's sticky folder writable by anyone",
       [](MemoryFileSystem& files) { files.addFolder(u"/opt/kismo/lib") = {0, 0, 01777}; }, library, u""},
      {"link of the caller to the library's folder",
       [](MemoryFileSystem& files) { files.addLink(u"/home/me/lib", u"/opt/kismo/lib"); }, u"/home/me/lib/libzelnor.so",
       u""},
      {"link planted by another user in root's sticky folder",
       [](MemoryFileSystem& files) {
         // Root's sticky folder passes by itself, so the refusal can come only from the owner of
         // the link inside it.
         files.addFolder(u"/tmp") = {0, 0, 01777};
         files.addLink(u"/tmp/hop", u"/opt/kismo/lib").ownership.owner = kOther;
       },
       u"/tmp/hop/libzelnor.so", u"/tmp/hop belongs to another user"},
      {"link in another user's folder",
       [](MemoryFileSystem& files) {
         // The relative target climbs from /home/other over /home to the root and then descends to
         // /opt/kismo/lib. The case changes the owner of the folder that holds the link, so that
         // folder is named rather than the link.
         files.addLink(u"/home/other/hop", u"../../opt/kismo/lib");
         files.addFolder(u"/home/other").owner = kOther;
       },
       u"/home/other/hop/libzelnor.so", u"/home/other belongs to another user"},
      {"link into a folder anyone may write",
       [](MemoryFileSystem& files) {
         // The path as given leads through acceptable folders; the fault lies where the link
         // points. The case fails if the walk looks only at the folders named in the path and not
         // at those of the link's target.
         files.add(u"/srv/shared/libzelnor.so", "code");
         files.addFolder(u"/srv/shared").mode = 0777;
         files.addLink(u"/opt/kismo/lib/current.so", u"/srv/shared/libzelnor.so");
       },
       u"/opt/kismo/lib/current.so", u"/srv/shared may be written by any user"},
  };
  for (const auto& c : cases) {
    // A new file system for each case keeps the changes of one from reaching the next.
    MemoryFileSystem files;
    files.identity = {kCaller, kCaller, true};
    files.add(library, "code");
    // Runs after the defaults are in place, because changes look up the library's entry or
    // override part of the identity.
    c.change(files);
    std::u16string error;
    const auto opened = openTrustedLibrary(files, c.path, error);
    EXPECT_EQ(opened != nullptr, c.fault.empty()) << c.label;
    // For an allowed library the fault is empty, so this also requires that a successful open
    // leaves no error text.
    EXPECT_EQ(encodeUtf8(error), encodeUtf8(c.fault)) << c.label;
  }
}

// Files planted by another user on this machine need root to make.
class PlantedByAnotherUser : public ::testing::Test {
 protected:
  // GoogleTest does not run the test body after a skip or a fatal failure in SetUp, so the bodies
  // can rely on being root and giveAway can dereference nobody_.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's files needs root";
    ASSERT_NE(nobody_, nullptr);
  }

  // Gives `path` to the other user, without following a link.
  void giveAway(const std::filesystem::path& path) const {
    // With chown, giving away a link would change the owner of its target instead, and the link
    // would stay root's. A failed ASSERT here returns from this helper only; the calling test goes
    // on.
    ASSERT_EQ(::lchown(path.c_str(), nobody_->pw_uid, nobody_->pw_gid), 0) << path;
  }

  // A folder for shared use, like /tmp: root's, sticky, writable by anyone.
  std::filesystem::path sharedFolder() const {
    const auto shared = dir_.path() / "shared";
    // The umask limits the mode that create_directory gives, so the exact 01777 is set in a
    // separate step.
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    return shared;
  }

  kismo::testing::TempDir dir_;
  // Looked up before SetUp runs; null when the system has no such account, which SetUp turns into
  // a failure. The entry lives in storage that belongs to the C library and must not be freed.
  const passwd* nobody_ = ::getpwnam("nobody");
};

// Registers a copy of the library by its direct path, edits the registry so that the same file is
// reached over another user's link, and then asks for an object by ProgID. The file and its own
// folder stay root's, so the link is the only reason to refuse.
TEST_F(PlantedByAnotherUser, ALinkHopOfAnotherUserIsRefusedAndTheLibraryNotLoaded) {
  testing::PrivateRegistry registry;
  const auto libraries = dir_.path() / "libraries";
  std::filesystem::create_directory(libraries);
  std::filesystem::copy_file(builtFile("libkismo_sample.so"), libraries / "libkismo_sample.so");
  const auto hop = sharedFolder() / "hop";
  std::filesystem::create_symlink(libraries, hop);
  giveAway(hop);
  const auto through = (hop / "libkismo_sample.so").string();
  std::u16string error;
  ASSERT_EQ(runSelfRegistration(decodePath((libraries / "libkismo_sample.so").string()), RegistrationAction::Register,
                                error),
            abi::S_OK)
      << encodeUtf8(error);
  auto text = kismo::testing::readFile(registry.path());
  // Replaces the first occurrence of the direct path. If the path is not in the file, find gives
  // npos and replace throws, so the test cannot go on with an unchanged registry.
  text.replace(text.find((libraries / "libkismo_sample.so").string()), (libraries / "libkismo_sample.so").string().size(),
               through);
  registry.folder().write("registry.ini", text);

  testing::Ref<sample::ISample> object;
  EXPECT_EQ(createInstanceByProgId(sample::kSampleProgId, sample::IID_ISample, object.out(), error), abi::E_FAIL);
  EXPECT_EQ(encodeUtf8(error), "The component library " + through + " is not loaded: " + hop.string() +
                                   " belongs to another user");
  // RTLD_NOLOAD gives a handle only when the library is already in the process, so null shows that
  // neither the registration nor the refused creation left it loaded.
  void* loaded = ::dlopen((libraries / "libkismo_sample.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(loaded, nullptr);
  // A handle obtained with RTLD_NOLOAD still counts as a reference and has to be closed.
  if (loaded != nullptr) ::dlclose(loaded);
}

// Tries one path twice: first with the file owned by the other user, then with the file back at
// root and its folder given away.
TEST_F(PlantedByAnotherUser, ALibraryOfAnotherUserInASharedFolderIsRefused) {
  const auto planted = sharedFolder() / "libkismo_plain.so";
  std::filesystem::copy_file(builtFile("libkismo_plain.so"), planted);
  giveAway(planted);
  std::u16string error;
  EXPECT_FALSE(loadSharedLibrary(systemFileSystem(), decodePath(planted.string()), LoadName::held, error));
  EXPECT_EQ(encodeUtf8(error), "is not loaded: " + planted.string() + " belongs to another user");
  giveAway(planted.parent_path());  // the folder of another user: nothing in it passes
  ::lchown(planted.c_str(), 0, 0);
  // The file is root's by now, so the message has to name the folder. Its sticky bit does not
  // help, as that exemption holds only for root's folders.
  EXPECT_FALSE(loadSharedLibrary(systemFileSystem(), decodePath(planted.string()), LoadName::held, error));
  EXPECT_EQ(encodeUtf8(error), "is not loaded: " + planted.parent_path().string() + " belongs to another user");
}

// The real file system, except that the name of the library is pointed at
// another one the moment the check is done, as a racing user would.
class SwapAfterTheCheck final : public FileSystemWrapper {
 public:
  SwapAfterTheCheck(std::filesystem::path link, std::filesystem::path other)
      : FileSystemWrapper(systemFileSystem()), link_(std::move(link)), other_(std::move(other)) {}

  // Lets the real walk finish and returns the file it opened, but by then the name leads to the
  // other library. A loader that opened the path a second time would get the wrong one.
  std::unique_ptr<InputFile> openInspected(std::u16string_view path, const PathInspector& inspect,
                                           std::u16string& error) override {
    auto file = target().openInspected(path, inspect, error);
    // create_symlink fails when the name exists, so the old link has to go first.
    std::filesystem::remove(link_);
    std::filesystem::create_symlink(other_, link_);
    return file;
  }

 private:
  std::filesystem::path link_;
  std::filesystem::path other_;
};

TEST(SharedLibrary, LoadsTheVeryFileThatWasCheckedWhateverItsNameNowLeadsTo) {
  kismo::testing::TempDir dir;
  const auto current = dir.path() / "current";
  std::filesystem::create_symlink(builtFile("libkismo_sample.so"), current);
  SwapAfterTheCheck files(current, builtFile("libkismo_plain.so"));
  std::u16string error;
  const auto library = loadSharedLibrary(files, decodePath(current.string()), LoadName::held, error);
  ASSERT_TRUE(library) << encodeUtf8(error);
  // The two libraries are told apart by their functions: DllGetClassObject must come from the
  // sample library that was checked, while finding plainLibraryAnswer would mean that the
  // swapped-in library was loaded.
  EXPECT_NE(library->findFunction("DllGetClassObject"), nullptr);
  EXPECT_EQ(library->findFunction("plainLibraryAnswer"), nullptr);
}

}  // namespace
}  // namespace kismo::hosting
