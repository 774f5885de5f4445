/*
 * Checks what is read back from built component files: the type library, the version block, and
 * the errors for files that are damaged or absent. The damaged files are copies of the sample
 * library, each changed in one way and written to a temporary folder. The changes go through the
 * Elf64 structures, so the sample library has to be a 64-bit build.
 */
#include "hosting/elf_section_reader.h"

#include <elf.h>

#include <cstring>

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "common/text.h"
#include "hosting/embedded_data.h"
#include "hosting/sample/sample_interface.h"
#include "hosting/type_library.h"
#include "testing/component_test_support.h"
#include "testing/temp_dir.h"

namespace kismo::hosting {
namespace {

using testing::builtFile;

std::u16string u16(const std::string& text) { return decodeText(text); }

TEST(EmbeddedData, TheTypeLibraryReadsBackFromTheFileInSlotOrder) {
  std::u16string error;
  const auto library = readTypeLibrary(systemFileSystem(), u16(builtFile("libkismo_sample.so")), error);
  ASSERT_TRUE(library) << encodeUtf8(error);
  EXPECT_EQ(library->id, sample::LIBID_Sample);
  EXPECT_EQ(library->name, u"SampleLibrary");
  EXPECT_EQ(library->classId, sample::CLSID_Sample);
  EXPECT_EQ(library->progId, u"Kismo.Sample");
  EXPECT_EQ(library->interfaceId, sample::IID_ISample);
  ASSERT_EQ(library->properties.size(), 3u);
  const std::u16string names[] = {u"iWrites", u"lLimit", u"sName"};
  const std::uint16_t types[] = {abi::VT_I2, abi::VT_I4, abi::VT_BSTR};
  const PropertyAccess accesses[] = {PropertyAccess::Read, PropertyAccess::Write,
                                     PropertyAccess::ReadWrite};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(library->properties[i].name, names[i]);
    // Dispids follow the order of the slots from 1, so index 0 (iWrites) has 1 and index 2 (sName)
    // has 3.
    EXPECT_EQ(library->properties[i].dispid, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(library->properties[i].vt, types[i]);
    EXPECT_EQ(library->properties[i].access, accesses[i]);
  }
  // Comparing addresses shows that the lookup gives the library's own entry, not a copy, and
  // ignores case.
  EXPECT_EQ(library->findProperty(u"SNAME"), &library->properties[2]);
}

TEST(EmbeddedData, TheVersionBlockTellsASelfRegisteringLibrary) {
  std::u16string error;
  EXPECT_TRUE(isSelfRegistering(systemFileSystem(), u16(builtFile("libkismo_sample.so")), error));
  // This library has a version block but no OLESelfRegister mark, while the plain one below has no
  // such section at all; the error texts keep the two cases apart.
  EXPECT_FALSE(isSelfRegistering(systemFileSystem(), u16(builtFile("libkismo_sample_unmarked.so")), error));
  EXPECT_NE(error.find(u"OLESelfRegister"), std::u16string::npos);
  EXPECT_FALSE(isSelfRegistering(systemFileSystem(), u16(builtFile("libkismo_plain.so")), error));
  EXPECT_NE(error.find(u"has no section .kismo.version"), std::u16string::npos);
}

// Writes a copy of the sample library with `damage` applied.
std::string damagedCopy(const kismo::testing::TempDir& dir, const char* name,
                        void (*damage)(std::string&)) {
  std::string bytes = kismo::testing::readFile(builtFile("libkismo_sample.so"));
  damage(bytes);
  return dir.write(name, bytes);
}

// Points into `bytes`, which must hold at least a whole header; the pointer is void once the
// string is resized.
Elf64_Ehdr* headerOf(std::string& bytes) { return reinterpret_cast<Elf64_Ehdr*>(bytes.data()); }

TEST(ElfSectionReader, DamagedFilesGiveAnErrorNamingTheFile) {
  // Guards the changes below, which write into the header without checking the size of the file.
  ASSERT_GT(kismo::testing::readFile(builtFile("libkismo_sample.so")).size(), 4096u);
  kismo::testing::TempDir dir;
  struct Damage {
    const char* name;
    void (*apply)(std::string&);
  };
  // The cases stop the reader at different stages: some at the identification bytes, others at the
  // file header or the section names. A change that needs e_shoff reads it before the resize takes
  // effect.
  const Damage damages[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"text", [](std::string& b) { b = "just some text\n"; }},
      {"cut-in-header", [](std::string& b) { b.resize(30); }},
      {"cut-after-header", [](std::string& b) { b.resize(sizeof(Elf64_Ehdr)); }},
      {"cut-in-half", [](std::string& b) { b.resize(b.size() / 2); }},
      {"cut-in-section-headers",
       [](std::string& b) { b.resize(headerOf(b)->e_shoff + 3 * sizeof(Elf64_Shdr)); }},
      {"headers-far-away", [](std::string& b) { headerOf(b)->e_shoff = ~0ull - 100; }},
      {"names-index-out-of-range", [](std::string& b) { headerOf(b)->e_shstrndx = 0xFFF0; }},
      {"wrong-header-size", [](std::string& b) { headerOf(b)->e_shentsize = 12; }},
      {"big-endian", [](std::string& b) { b[EI_DATA] = ELFDATA2MSB; }},
      {"unknown-class", [](std::string& b) { b[EI_CLASS] = 7; }},
      {"names-section-huge", [](std::string& b) {
         auto* header = headerOf(b);
         // Steps from the first section header to the one that describes the section names.
         auto* names = reinterpret_cast<Elf64_Shdr*>(b.data() + header->e_shoff) + header->e_shstrndx;
         // The largest 64-bit value is far above the reader's 16 MiB limit, so it is refused
         // before memory is requested for it.
         names->sh_size = ~0ull;
       }},
  };
  for (const auto& damage : damages) {
    const auto path = u16(damagedCopy(dir, damage.name, damage.apply));
    std::u16string error;
    EXPECT_FALSE(readElfSection(systemFileSystem(), path, kTypeLibrarySection, error)) << damage.name;
    // rfind with position 0 matches only at the start, so the message must begin with the path.
    EXPECT_EQ(error.rfind(path, 0), 0u) << damage.name << ": " << encodeUtf8(error);
  }
}

TEST(ElfSectionReader, MissingFilesAndFoldersAreRefused) {
  kismo::testing::TempDir dir;
  // The second path is the folder itself: it exists but is no ordinary file, so it gets the same
  // error as the missing one.
  for (const auto& path : {dir.file("missing.so"), dir.path().string()}) {
    std::u16string error;
    EXPECT_FALSE(readElfSection(systemFileSystem(), u16(path), kVersionSection, error));
    EXPECT_NE(error.find(u"no such file"), std::u16string::npos);
  }
}

}  // namespace
}  // namespace kismo::hosting
