/*
 * Looks up a section by name using only seeks and reads on the file. readElfSection checks the
 * identification bytes and picks the 32-bit or 64-bit layout; findSection then reads the file
 * header, the table of section names and the section headers one by one until a name matches. All
 * reads go through bytesAt, which gives nothing for a range it cannot read in full, and its
 * callers turn that into an error text that starts with the path.
 */
#include "hosting/elf_section_reader.h"

#include <elf.h>

#include <cstring>
#include <memory>

#include "common/file_system.h"
#include "common/text.h"

namespace kismo::hosting {
namespace {

// Sections larger than this are not data blocks of ours.
constexpr std::uint64_t kMaxSectionBytes = 16u << 20;

// Pairs the header layouts of one ELF class, so that findSection is written once for both.
template <typename Header, typename SectionHeader>
struct ElfClass {
  using FileHeader = Header;
  using Section = SectionHeader;
};
using Elf32 = ElfClass<Elf32_Ehdr, Elf32_Shdr>;
using Elf64 = ElfClass<Elf64_Ehdr, Elf64_Shdr>;

// Owns the open file but only views the path, so the caller's path string must outlive it.
class ElfFile {
 public:
  ElfFile(std::unique_ptr<InputFile> file, std::u16string_view path)
      : file_(std::move(file)), path_(path) {}

  // `size` bytes at `offset`; nothing when the file ends first.
  std::optional<std::string> bytesAt(std::uint64_t offset, std::uint64_t size) {
    // Both limits come before any use of the numbers: a damaged size must not cause a huge
    // allocation, and an offset above INT64_MAX would turn negative in the cast for seek.
    if (size > kMaxSectionBytes || offset > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    if (!file_->seek(static_cast<std::int64_t>(offset))) return std::nullopt;
    std::string bytes(size, '\0');
    std::size_t done = 0;
    // A read may deliver less than asked for, so it is repeated until `size` bytes are there; a
    // count of zero or less means they cannot be had.
    while (done < size) {
      const auto count = file_->read(bytes.data() + done, size - done);
      if (count <= 0) return std::nullopt;
      done += static_cast<std::size_t>(count);
    }
    return bytes;
  }

  template <typename Record>
  std::optional<Record> recordAt(std::uint64_t offset) {
    const auto bytes = bytesAt(offset, sizeof(Record));
    if (!bytes) return std::nullopt;
    Record record;
    std::memcpy(&record, bytes->data(), sizeof record);
    return record;
  }

  std::u16string problem(std::string_view what) const {
    return std::u16string(path_) + u": " + asciiToU16(what);
  }

  template <typename Class>
  std::optional<std::string> findSection(std::string_view name, std::u16string& error) {
    using Section = typename Class::Section;
    const auto header = recordAt<typename Class::FileHeader>(0);
    // The entry size must match because sectionAt steps by sizeof(Section). The index test also
    // refuses a file with no section headers, as 0 >= 0 holds.
    if (!header || header->e_shentsize != sizeof(Section) || header->e_shstrndx >= header->e_shnum) {
      error = problem("damaged ELF file (section headers)");
      return std::nullopt;
    }
    auto sectionAt = [&](std::uint64_t index) {
      return recordAt<Section>(header->e_shoff + index * sizeof(Section));
    };
    const auto namesSection = sectionAt(header->e_shstrndx);
    const auto names = namesSection ? bytesAt(namesSection->sh_offset, namesSection->sh_size)
                                    : std::nullopt;
    if (!names) {
      error = problem("damaged ELF file (section names)");
      return std::nullopt;
    }
    for (std::uint64_t index = 0; index < header->e_shnum; ++index) {
      const auto section = sectionAt(index);
      if (!section) {
        error = problem("damaged ELF file (truncated section headers)");
        return std::nullopt;
      }
      // A name offset outside the table only rules out this section; the search goes on.
      if (section->sh_name >= names->size()) continue;
      // The string's own terminator ends the last name even if the table in the file lacks one.
      const char* candidate = names->c_str() + section->sh_name;
      if (std::string_view(candidate) != name) continue;
      // A SHT_NOBITS section occupies no bytes in the file, so there is nothing to read at its
      // offset.
      auto bytes = section->sh_type == SHT_NOBITS ? std::nullopt
                                                   : bytesAt(section->sh_offset, section->sh_size);
      if (!bytes) error = problem("damaged ELF file (section " + std::string(name) + ")");
      return bytes;
    }
    error = problem("has no section " + std::string(name));
    return std::nullopt;
  }

 private:
  std::unique_ptr<InputFile> file_;
  std::u16string_view path_;
};

}  // namespace

std::optional<std::string> readElfSection(FileSystem& files, std::u16string_view path,
                                          std::string_view name, std::u16string& error) {
  if (!files.isOrdinaryFile(path)) {
    error = std::u16string(path) + u": no such file";
    return std::nullopt;
  }
  std::u16string openError;
  auto input = files.openRead(path, openError);
  if (!input) {
    error = std::u16string(path) + u": " + openError;
    return std::nullopt;
  }
  ElfFile file(std::move(input), path);
  // These bytes have the same layout in both classes, so they can be read before the class is
  // known.
  const auto ident = file.bytesAt(0, EI_NIDENT);
  if (!ident || std::memcmp(ident->data(), ELFMAG, SELFMAG) != 0) {
    error = file.problem("not an ELF file");
    return std::nullopt;
  }
  // Records are copied from the file without swapping bytes, which rules out the other byte order.
  if ((*ident)[EI_DATA] != ELFDATA2LSB) {
    error = file.problem("not a little-endian ELF file");
    return std::nullopt;
  }
  switch ((*ident)[EI_CLASS]) {
    case ELFCLASS32: return file.findSection<Elf32>(name, error);
    case ELFCLASS64: return file.findSection<Elf64>(name, error);
    default: error = file.problem("unknown ELF class"); return std::nullopt;
  }
}

}  // namespace kismo::hosting
