// Reads one named section of an ELF file (a shared library) from the file
// itself, without loading or running it. Every offset and size in the file is
// checked against what was read, so a truncated or damaged file gives an
// error, never a crash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kismo {
class FileSystem;
}

namespace kismo::hosting {

// The bytes of the section `name` of the ELF file at `path`. Nothing when
// the file cannot be read, is not a little-endian ELF file, is damaged or
// has no such section; `error` then says which, naming the file.
std::optional<std::string> readElfSection(FileSystem& files, std::u16string_view path,
                                          std::string_view name, std::u16string& error);

}  // namespace kismo::hosting
