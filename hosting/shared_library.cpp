#include "hosting/shared_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <utility>
#include <mutex>
#include <vector>

#include "common/text.h"
#include "hosting/library_trust.h"

// The ELF header of the executable or library this code is linked into,
// placed by the linker.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((weak, visibility("hidden")));

namespace kismo::hosting {
namespace {

std::u16string dlerrorText() {
  const char* text = ::dlerror();
  return text == nullptr ? std::u16string(u"unknown error") : decodeText(text);
}

// Why the file's ELF header shows it cannot be loaded here; nothing when it
// is an ELF file of this process's class, byte order and machine.
std::optional<std::u16string> foreignElf(InputFile& file) {
  ElfW(Ehdr) header{};
  std::size_t got = 0;
  while (got < sizeof header) {
    const auto count = file.read(reinterpret_cast<char*>(&header) + got, sizeof header - got);
    if (count < 0) return file.error();
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  if (got < EI_NIDENT || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return u"it is not an ELF file";
  if (&__ehdr_start == nullptr) return std::nullopt;  // nothing to compare with: the system's loader decides
  const ElfW(Ehdr)& own = __ehdr_start;
  if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] || header.e_ident[EI_DATA] != own.e_ident[EI_DATA] ||
      got < sizeof header || header.e_machine != own.e_machine) {
    return asciiToU16("it is built for another architecture (ELF machine " + std::to_string(header.e_machine) +
                      (header.e_ident[EI_CLASS] == ELFCLASS32 ? ", 32-bit" : ", 64-bit") +
                      "; this program is ELF machine " + std::to_string(own.e_machine) + ")");
  }
  return std::nullopt;
}

// Handles of libraries whose unloading the system's loader declined: they
// stay open for good, so that their name under /proc/self/fd keeps naming
// them and no other library is ever taken for them.
std::mutex keptMutex;
std::vector<std::unique_ptr<InputFile>> keptFiles;

}  // namespace

bool SharedLibrary::isCode(const void* address) {
  struct Search {
    std::uintptr_t address;
    bool executable = false;
  } search{reinterpret_cast<std::uintptr_t>(address)};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& found = *static_cast<Search*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const auto& segment = info->dlpi_phdr[i];
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          if (segment.p_type != PT_LOAD || found.address < start || found.address - start >= segment.p_memsz) continue;
          found.executable = (segment.p_flags & PF_X) != 0;
          return 1;
        }
        return 0;
      },
      &search);
  return search.executable;
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    unload();
    handle_ = std::exchange(other.handle_, nullptr);
    file_ = std::move(other.file_);
  }
  return *this;
}

SharedLibrary::~SharedLibrary() { unload(); }

void SharedLibrary::unload() {
  if (handle_ == nullptr) return;
  ::dlclose(std::exchange(handle_, nullptr));
  const std::string name = encodePath(file_->heldPath());
  if (void* still = ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    ::dlclose(still);
    std::lock_guard lock(keptMutex);
    keptFiles.push_back(std::move(file_));
  }
  file_.reset();
}

void* SharedLibrary::findSymbol(const char* name) const { return ::dlsym(handle_, name); }

void* SharedLibrary::findFunction(const char* name) const {
  void* address = findSymbol(name);
  return address != nullptr && isCode(address) ? address : nullptr;
}

std::optional<SharedLibrary> loadSharedLibrary(FileSystem& files, std::u16string_view path, LoadName name,
                                               std::u16string& error) {
  std::u16string why;
  auto file = openTrustedLibrary(files, path, why);
  if (!file) {
    error = u"is not loaded: " + why;
    return std::nullopt;
  }
  if (auto foreign = foreignElf(*file)) {
    error = u"cannot be loaded: " + *foreign;
    return std::nullopt;
  }
  const std::string loaded = encodePath(name == LoadName::held ? file->heldPath() : std::u16string(path));
  // Bound lazily: a window plugin's libraries import far more than a run
  // calls, and resolving all of it up front would cost the first frame.
  void* handle = loaded.empty() ? nullptr : ::dlopen(loaded.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    error = u"cannot be loaded: " + (loaded.empty() ? std::u16string(u"the file has no name to load it by") : dlerrorText());
    return std::nullopt;
  }
  return SharedLibrary(handle, std::move(file));
}

}  // namespace kismo::hosting
