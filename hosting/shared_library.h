// Loading a shared library for its code: the component libraries and the
// window layer plugins alike. A library is loaded only after it passed the
// trust check of library_trust.h and its ELF header showed it was built for
// this process's machine, and it is loaded through the handle the check was
// made on (/proc/self/fd/N), never by its name again. That handle stays open
// while the library is loaded: the system's loader knows the library by that
// name, so no other library may be loaded under it meanwhile.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/file_system.h"

namespace kismo::hosting {

class SharedLibrary {
 public:
  SharedLibrary(void* handle, std::unique_ptr<InputFile> file) : handle_(handle), file_(std::move(file)) {}
  SharedLibrary(SharedLibrary&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)), file_(std::move(other.file_)) {}
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  // Unloads the library (as far as the system's loader lets go of it).
  ~SharedLibrary();

  // The address the library exports as `name`; null when there is none.
  void* findSymbol(const char* name) const;

  // Whether `address` lies in code, so that it may be called: a name that
  // is data (a variable, say) would crash the call.
  static bool isCode(const void* address);

  // findSymbol for a function: null also when the name is not code.
  void* findFunction(const char* name) const;

 private:
  void unload();

  void* handle_;
  std::unique_ptr<InputFile> file_;
};

// The name the system's loader is given for a library that passed.
enum class LoadName {
  // The handle the check was made on: nothing can be swapped in.
  held,
  // The path as given, for a library that learns its own path from the
  // loader, as self-registration does. Every step of that path that the
  // check passed is root's or the caller's to change, so others still
  // cannot swap anything in.
  given,
};

// Loads the library at `path`; nothing when it may not be trusted, is no
// ELF file, is built for another machine or the system's loader refuses
// it, with `error` saying so after the library's name, which the caller
// puts first in its own words: "is not loaded: /x belongs to another user",
// "cannot be loaded: it is built for another architecture ...".
std::optional<SharedLibrary> loadSharedLibrary(FileSystem& files, std::u16string_view path, LoadName name,
                                               std::u16string& error);

}  // namespace kismo::hosting
