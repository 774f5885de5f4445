// Fuzzes the registry with any file contents. A lookup either names a class
// with an absolute library path or says why not; registering a class over
// any registry either leaves the file as it was or makes the class findable
// with exactly the path given, keeping every section of others with its
// entries in order; unregistering takes the class out again and keeps the
// others too. Lookups read from memory; registering writes real files, which
// costs a hundred times more, so only one input in 32 goes on to it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/file_system.h"
#include "common/ini_document.h"
#include "common/text.h"
#include "hosting/registry.h"
#include "testing/fuzz_check.h"
#include "testing/memory_file_system.h"
#include "testing/temp_dir.h"

namespace {

using namespace kismo;
using namespace kismo::hosting;

constexpr abi::GUID kClass = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr abi::GUID kLibrary = {0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};

const std::u16string kOurSections[] = {u"ProgID:Fuzz.Thing", u"CLSID:{11111111-2222-3333-0102-030405060708}",
                                       u"TypeLib:{44444444-5555-6666-0807-060504030201}"};

bool isOurs(const IniSection& section) {
  for (const auto& name : kOurSections) {
    if (equalsIgnoringAsciiCase(section.name, name)) return true;
  }
  return false;
}

std::vector<IniSection> othersOf(const IniDocument& document) {
  std::vector<IniSection> others;
  for (const auto& section : document.sections()) {
    if (!isOurs(section)) others.push_back(section);
  }
  return others;
}

bool sameSections(const std::vector<IniSection>& a, const std::vector<IniSection>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t s = 0; s < a.size(); ++s) {
    if (a[s].name != b[s].name || a[s].entries.size() != b[s].entries.size()) return false;
    for (std::size_t e = 0; e < a[s].entries.size(); ++e) {
      if (a[s].entries[e].key != b[s].entries[e].key || a[s].entries[e].value != b[s].entries[e].value) return false;
    }
  }
  return true;
}

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

IniDocument documentAt(const std::string& path) {
  return IniDocument::parse(decodeText(kismo::testing::readFile(path)));
}

void checkLookup(FileSystem& files, std::u16string_view registry, std::u16string_view progId) {
  RegisteredClass found;
  std::u16string error;
  const auto result = findClass(files, registry, progId, found, error);
  if (result == abi::S_OK) {
    FUZZ_CHECK(!found.libraryPath.empty() && found.libraryPath.front() == u'/');
  } else {
    FUZZ_CHECK(result == abi::REGDB_E_CLASSNOTREG);
    FUZZ_CHECK(error.starts_with(u"Class not registered: " + std::u16string(progId)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool registering = input.ConsumeIntegralInRange<int>(0, 31) == 0;
  const std::u16string library = u"/opt/" + decodeText(input.ConsumeRandomLengthString(40));
  const std::string original = input.ConsumeRemainingBytesAsString();

  kismo::testing::MemoryFileSystem memory;
  constexpr std::u16string_view kInMemory = u"/kismo/registry.ini";
  memory.add(kInMemory, original);
  for (const auto progId : {u"Fuzz.Thing", u"Zelnor.Fortune", u"ProgID:"}) checkLookup(memory, kInMemory, progId);
  if (!registering) return 0;

  static const kismo::testing::TempDir dir;
  const std::string path = dir.file("registry.ini");
  const std::u16string registry = decodeText(path);
  FileSystem& files = systemFileSystem();
  write(path, original);
  const IniDocument before = documentAt(path);
  const ClassRegistration entry{u"Fuzz.Thing", kClass, library, kLibrary, u"Thing", u" help ", u"1.0"};
  std::u16string error;
  if (!registerClass(files, registry, entry, error)) {
    FUZZ_CHECK(library.find_first_of(u"\r\n") != std::u16string::npos);
    FUZZ_CHECK(kismo::testing::readFile(path) == original);
    return 0;
  }
  FUZZ_CHECK(sameSections(othersOf(documentAt(path)), othersOf(before)));
  RegisteredClass found;
  FUZZ_CHECK(findClass(files, registry, u"fuzz.thing", found, error) == abi::S_OK);
  FUZZ_CHECK(found.classId == kClass && found.libraryPath == library);
  FUZZ_CHECK(found.typeLibraryId && *found.typeLibraryId == kLibrary);
  FUZZ_CHECK(findTypeLibraryFile(files, registry, kLibrary) == library);

  FUZZ_CHECK(unregisterClass(files, registry, entry, error));
  FUZZ_CHECK(findClass(files, registry, u"Fuzz.Thing", found, error) == abi::REGDB_E_CLASSNOTREG);
  FUZZ_CHECK(sameSections(documentAt(path).sections(), othersOf(before)));
  return 0;
}
