/*
 * Checks the registry functions on real files in temporary folders: which path the environment
 * selects, what registering and unregistering write, and how lookups choose a file or fail. The
 * tests prepare a file, call the functions through systemFileSystem and read the result back, as
 * bytes where the layout must survive and through documentAt where the entries matter. They share
 * one sample registration, from entry(), and kOthers, the sections of another class that have to
 * stay intact. Environment variables are set for a scope only, so tests do not affect one another.
 */
#include "hosting/registry.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "common/ini_document.h"
#include "common/installation.h"
#include "common/text.h"
#include "hosting/guid_text.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace kismo::hosting {
namespace {

using kismo::testing::readFile;
using kismo::testing::ScopedEnvironment;
using kismo::testing::TempDir;

// As text this is {11111111-2222-3333-0102-030405060708}: the first two of the eight bytes form
// the fourth group and the other six the last. Tests below write that text by hand, so the two
// have to change together.
constexpr abi::GUID kClass = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr abi::GUID kLibrary = {0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};

// Returns a new value on each call, so a test can alter its copy without affecting others.
ClassRegistration entry() {
  return {u"Test.Thing", kClass, u"/opt/lib/libthing.so", kLibrary, u"Thing", u"Thing server", u"1.0"};
}

std::u16string u16(const std::string& text) { return decodeText(text); }

IniDocument documentAt(const std::string& path) { return IniDocument::parse(u16(readFile(path))); }

std::size_t countSections(const IniDocument& document, std::u16string_view name) {
  std::size_t count = 0;
  // Adds 1 for a match and 0 otherwise. Ignoring case, as the registry does, also catches a
  // duplicate that differs only in case.
  for (const auto& section : document.sections()) count += equalsIgnoringAsciiCase(section.name, name);
  return count;
}

// Has to be laid out just as the document writes itself, without blank lines between sections,
// because tests compare it byte for byte after the registry has been rewritten.
const std::string kOthers =
    "[ProgID:Other.Thing]\nCLSID={AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA}\n"
    "[CLSID:{AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA}]\nInprocServer=/opt/other.so\n";

TEST(RegistryPath, FollowsTheEnvironment) {
  ScopedEnvironment home("HOME", "/home/someone");
  {
    ScopedEnvironment registry("KISMO_REGISTRY", "/tmp/mine.ini");
    ScopedEnvironment data("XDG_DATA_HOME", "/data");
    // Both variables are set here, which shows that the named registry wins over the data folder.
    EXPECT_EQ(registryPath(), u"/tmp/mine.ini");
  }
  // An empty value has to count as unset. It also hides a KISMO_REGISTRY from the environment the
  // tests run in, for the rest of this test.
  ScopedEnvironment registry("KISMO_REGISTRY", "");
  {
    ScopedEnvironment data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(registryPath(), u"/data/kismo/registry.ini");
  }
  // A relative data folder is ignored, so the path falls back to the one under HOME.
  ScopedEnvironment data("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(registryPath(), u"/home/someone/.local/share/kismo/registry.ini");
}

TEST(Registry, RegisteringCreatesTheFolderAndTheThreeEntries) {
  TempDir dir;
  // Neither of the two folders exists yet, so registering has to create both levels.
  const auto path = dir.file("new/folder/registry.ini");
  std::u16string error;
  ASSERT_TRUE(registerClass(systemFileSystem(), u16(path), entry(), error)) << encodeUtf8(error);
  const auto document = documentAt(path);
  const auto classSection = u"CLSID:" + guidToU16(kClass);
  const auto librarySection = u"TypeLib:" + guidToU16(kLibrary);
  // find returns an optional, so a missing entry fails the comparison instead of needing a check
  // of its own.
  EXPECT_EQ(document.find(u"ProgID:Test.Thing", u"CLSID"), guidToU16(kClass));
  EXPECT_EQ(document.find(classSection, u"InprocServer"), u"/opt/lib/libthing.so");
  EXPECT_EQ(document.find(classSection, u"ProgID"), u"Test.Thing");
  EXPECT_EQ(document.find(classSection, u"TypeLib"), guidToU16(kLibrary));
  EXPECT_EQ(document.find(librarySection, u"Name"), u"Thing");
  EXPECT_EQ(document.find(librarySection, u"HelpText"), u"Thing server");
  EXPECT_EQ(document.find(librarySection, u"File"), u"/opt/lib/libthing.so");

  RegisteredClass found;
  // The name is given in another case than it was registered in, to show that lookups ignore case.
  ASSERT_EQ(findClass(systemFileSystem(), u16(path), u"test.THING", found, error), abi::S_OK);
  EXPECT_EQ(found.classId, kClass);
  EXPECT_EQ(found.libraryPath, u"/opt/lib/libthing.so");
  EXPECT_EQ(found.typeLibraryId, kLibrary);
  EXPECT_EQ(findTypeLibraryFile(systemFileSystem(), u16(path), kLibrary), u"/opt/lib/libthing.so");
}

TEST(Registry, RegisteringTwiceLeavesOneEntryAndKeepsOthers) {
  TempDir dir;
  const auto path = dir.write("registry.ini", kOthers);
  std::u16string error;
  auto moved = entry();
  ASSERT_TRUE(registerClass(systemFileSystem(), u16(path), entry(), error));
  // Only the path differs, so the second registration meets all three sections of the first and
  // has to replace each of them.
  moved.libraryPath = u"/new/place/libthing.so";
  ASSERT_TRUE(registerClass(systemFileSystem(), u16(path), moved, error));
  const auto document = documentAt(path);
  EXPECT_EQ(countSections(document, u"ProgID:Test.Thing"), 1u);
  EXPECT_EQ(countSections(document, u"CLSID:" + guidToU16(kClass)), 1u);
  EXPECT_EQ(countSections(document, u"TypeLib:" + guidToU16(kLibrary)), 1u);
  EXPECT_EQ(document.find(u"CLSID:" + guidToU16(kClass), u"InprocServer"), u"/new/place/libthing.so");
  // rfind with position 0 tests for a prefix: the other class's sections still open the file
  // unchanged, with the new ones behind them.
  EXPECT_EQ(readFile(path).rfind(kOthers, 0), 0u);
  // Nothing but the registry is left in the folder: the temporary file was renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()), 1);
}

TEST(Registry, UnregisteringRemovesExactlyOurEntries) {
  TempDir dir;
  const auto path = dir.write("registry.ini", kOthers);
  std::u16string error;
  ASSERT_TRUE(registerClass(systemFileSystem(), u16(path), entry(), error));
  ASSERT_TRUE(unregisterClass(systemFileSystem(), u16(path), entry(), error));
  // The file is back to its first bytes, so the two rewrites added and lost nothing.
  EXPECT_EQ(readFile(path), kOthers);
  // Again, and on a registry that does not exist: nothing to do, no failure.
  EXPECT_TRUE(unregisterClass(systemFileSystem(), u16(path), entry(), error));
  EXPECT_TRUE(unregisterClass(systemFileSystem(), u16(dir.file("none.ini")), entry(), error));
  // Unregistering must not create the registry it did not find.
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.ini")));
}

TEST(Registry, UnregisteringLeavesTheNameWhenItNowNamesAnotherClass) {
  TempDir dir;
  const auto path = dir.file("registry.ini");
  std::u16string error;
  ASSERT_TRUE(registerClass(systemFileSystem(), u16(path), entry(), error));
  auto successor = entry();
  // With both identifiers changed, the successor shares only the name. Its registration takes over
  // the name section and leaves the first class's other two sections in place, which the call
  // below then removes.
  successor.classId.data1 = 0x99999999;
  successor.typeLibraryId.data1 = 0x88888888;
  ASSERT_TRUE(registerClass(systemFileSystem(), u16(path), successor, error));
  ASSERT_TRUE(unregisterClass(systemFileSystem(), u16(path), entry(), error));
  const auto document = documentAt(path);
  // The name now leads to the class starting 99999999, not to the one being unregistered, so it
  // has to stay.
  EXPECT_EQ(document.find(u"ProgID:Test.Thing", u"CLSID"), guidToU16(successor.classId));
  EXPECT_TRUE(document.find(u"CLSID:" + guidToU16(successor.classId), u"InprocServer"));
}

TEST(Registry, AnUnreadableRegistryIsLeftAlone) {
  TempDir dir;
  const auto path = dir.file("registry.ini");
  // A folder at the registry's path exists but is no ordinary file, so both calls stop before they
  // lock or load anything.
  std::filesystem::create_directory(path);
  std::u16string error;
  EXPECT_FALSE(registerClass(systemFileSystem(), u16(path), entry(), error));
  EXPECT_NE(error.find(u"cannot be read"), std::u16string::npos);
  EXPECT_FALSE(unregisterClass(systemFileSystem(), u16(path), entry(), error));
  EXPECT_TRUE(std::filesystem::is_directory(path));

  // Sparse, so that it takes no room; only the limit's worth is read.
  const auto huge = dir.write("huge.ini", "");
  // This is 3 GiB, far over the 16 MiB limit. The wide type is needed because 3 shifted by 30 does
  // not fit in a 32-bit int.
  std::filesystem::resize_file(huge, std::uintmax_t{3} << 30);
  EXPECT_FALSE(registerClass(systemFileSystem(), u16(huge), entry(), error));
  // The exact text shows that the path appears once, although the reason from loading starts with
  // it too.
  EXPECT_EQ(encodeUtf8(error), huge + ": the registry exists but cannot be read: larger than 16 MiB, more than such "
                                      "a file may hold");
  EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t{3} << 30);
}

TEST(Registry, APathWithALineBreakCannotWriteSectionsOfItsOwn) {
  TempDir dir;
  const auto path = dir.write("registry.ini", kOthers);
  auto sneaky = entry();
  // Written as it stands, this value would end after x.so, and the rest would become a second
  // section for Other.Thing that names a different class.
  sneaky.libraryPath = u"/tmp/x.so\n[ProgID:Other.Thing]\nCLSID={BBBBBBBB-BBBB-BBBB-BBBB-BBBBBBBBBBBB}";
  std::u16string error;
  EXPECT_FALSE(registerClass(systemFileSystem(), u16(path), sneaky, error));
  EXPECT_NE(error.find(u"line break"), std::u16string::npos);
  // The refusal comes before any writing, so the bytes are unchanged.
  EXPECT_EQ(readFile(path), kOthers);
}

TEST(Registry, ReadsARegistryThatStartsWithAByteOrderMarkAndKeepsPathBytes) {
  TempDir dir;
  const std::string library = "/opt/lib/thing\xff.so";  // not UTF-8
  // The file opens with the three bytes of a UTF-8 byte order mark; if they were taken as part of
  // the first line, the name's section would not be found.
  const auto path = dir.write("registry.ini", "\xEF\xBB\xBF[ProgID:Test.Thing]\nCLSID={11111111-2222-3333-0102-030405060708}\n"
                                              "[CLSID:{11111111-2222-3333-0102-030405060708}]\nInprocServer=" + library + "\n");
  RegisteredClass found;
  std::u16string error;
  ASSERT_EQ(findClass(systemFileSystem(), u16(path), u"Test.Thing", found, error), abi::S_OK) << encodeUtf8(error);
  // The byte 0xFF is not valid UTF-8, yet it has to come back from decoding and encoding
  // unchanged, or the path would name another file.
  EXPECT_EQ(encodePath(found.libraryPath), library);
  auto moved = entry();
  moved.libraryPath = found.libraryPath;
  ASSERT_TRUE(registerClass(systemFileSystem(), u16(path), moved, error));
  // The path that was read is registered again, so this covers the writing direction: the odd byte
  // also survives a rewrite of the file.
  EXPECT_NE(readFile(path).find("InprocServer=" + library + "\n"), std::string::npos);
}

TEST(Registry, LookupsOfMissingOrMalformedEntriesNameTheProblem) {
  TempDir dir;
  const std::string classLine = "[CLSID:{11111111-2222-3333-0102-030405060708}]\n";
  struct Case {
    const char* label;
    const char* registry;  // null: no registry file
    std::string text;
    const char16_t* words;
  };
  // The garbage text is given an explicit length of 10, since it holds a zero byte that would
  // otherwise end it. Its literal is split after \x7f because the E that follows would be read as
  // another hexadecimal digit. The last case is one byte over the limit.
  const Case cases[] = {
      {"no registry", nullptr, "", u"no readable registry"},
      {"empty registry", "empty.ini", "", u"not in"},
      {"binary garbage", "garbage.ini", std::string("\x7f" "ELF\0\1\2[\xff\xfe", 10), u"not in"},
      {"malformed class identifier", "bad-id.ini", "[ProgID:Test.Thing]\nCLSID=not-a-guid\n",
       u"class identifier \"not-a-guid\""},
      {"class without entry", "no-class.ini",
       "[ProgID:Test.Thing]\nCLSID={11111111-2222-3333-0102-030405060708}\n", u"no absolute library path"},
      {"relative library", "relative.ini",
       "[ProgID:Test.Thing]\nCLSID={11111111-2222-3333-0102-030405060708}\n" + classLine +
           "InprocServer=libthing.so\n",
       u"no absolute library path"},
      {"larger than the limit", "huge.ini", std::string(kWholeFileLimit + 1, ';'),
       u"huge.ini: larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    // For the case without a registry only a path is formed and no file is written.
    const auto path = c.registry == nullptr ? dir.file("missing.ini") : dir.write(c.registry, c.text);
    RegisteredClass found;
    std::u16string error;
    // Every case gives the same code, so the message alone tells them apart; it has to hold the
    // name asked for and the words for the cause.
    EXPECT_EQ(findClass(systemFileSystem(), u16(path), u"Test.Thing", found, error),
              abi::REGDB_E_CLASSNOTREG) << c.label;
    EXPECT_NE(error.find(u"Test.Thing"), std::u16string::npos) << c.label;
    EXPECT_NE(error.find(c.words), std::u16string::npos) << c.label << ": " << encodeUtf8(error);
  }
}

TEST(RegistrySearchPath, PutsTheUsersOverAnInstallationsAndAFoldersOwnOverTheUsers) {
  TempDir root;
  ScopedEnvironment registry("KISMO_REGISTRY", "");
  ScopedEnvironment data("XDG_DATA_HOME", root.file("data"));
  const std::u16string user = u16(root.file("data/kismo/registry.ini"));
  const auto bin = root.path() / "bin";
  std::filesystem::create_directories(bin);
  const auto folder = u16(bin.string());

  // The folder does not count as an installation yet, so its own registry comes before the user's.
  EXPECT_EQ(registrySearchPath(systemFileSystem(), folder), (std::vector<std::u16string>{installationRegistryPath(systemFileSystem(), folder), user}));
  // Creating this one folder turns `bin` into an installed program's folder, and the expected
  // order is reversed.
  std::filesystem::create_directories(bin / KISMO_BIN_TO_PRIVATE_LIBRARIES);
  ASSERT_TRUE(installationOf(systemFileSystem(), folder));
  EXPECT_EQ(registrySearchPath(systemFileSystem(), folder), (std::vector<std::u16string>{user, installationRegistryPath(systemFileSystem(), folder)}));

  // Set over the empty value from above: once named, this registry is the only one searched, even
  // for an installation.
  ScopedEnvironment named("KISMO_REGISTRY", "/tmp/only.ini");
  EXPECT_EQ(registrySearchPath(systemFileSystem(), folder), std::vector<std::u16string>{u"/tmp/only.ini"});
}

TEST(RegistryNaming, TheFirstRegistryThatNamesTheClassDecides) {
  TempDir dir;
  const auto first = u16(dir.file("first.ini"));
  const auto second = u16(dir.file("second.ini"));
  const auto missing = u16(dir.file("missing.ini"));
  std::u16string error;
  auto other = entry();
  other.libraryPath = u"/opt/second/libthing.so";
  ASSERT_TRUE(registerClass(systemFileSystem(), second, other, error));
  // The first registry exists and can be read but names only another class, so the search has to
  // go past it as well as past the missing file.
  dir.write("first.ini", kOthers);

  RegisteredClass found;
  EXPECT_EQ(registryNaming(systemFileSystem(), {missing, first, second}, u"test.thing", error), second);
  ASSERT_EQ(findClass(systemFileSystem(), {missing, first, second}, u"test.thing", found, error), abi::S_OK);
  EXPECT_EQ(found.libraryPath, u"/opt/second/libthing.so");
  ASSERT_TRUE(registerClass(systemFileSystem(), first, entry(), error));
  // Both registries now hold the name, and the earlier one wins; the different library paths show
  // which of them findClass read.
  EXPECT_EQ(registryNaming(systemFileSystem(), {missing, first, second}, u"Test.Thing", error), first);
  ASSERT_EQ(findClass(systemFileSystem(), {missing, first, second}, u"Test.Thing", found, error), abi::S_OK);
  EXPECT_EQ(found.libraryPath, u"/opt/lib/libthing.so");

  EXPECT_FALSE(registryNaming(systemFileSystem(), {missing, first}, u"No.Such", error));
  // Registries are listed in search order, and a missing file is listed like one that lacks the
  // name.
  EXPECT_EQ(error, u"Class not registered: No.Such (not in " + missing + u", " + first + u")");
  EXPECT_EQ(findClass(systemFileSystem(), {missing, first}, u"No.Such", found, error), abi::REGDB_E_CLASSNOTREG);
  // Both calls search through the same helper, so the wording has to be identical.
  EXPECT_EQ(error, u"Class not registered: No.Such (not in " + missing + u", " + first + u")");
}

}  // namespace
}  // namespace kismo::hosting
