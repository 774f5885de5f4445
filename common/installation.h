// Where Kismo's parts lie at run time.
//
// A program folder is either self-contained or part of an installation.
// Self-contained is the build tree or a portable copy: the component
// library, the window plugins, the registry and the INI file all sit beside
// the executables. An installation under a prefix keeps its programs in
// bin/ and its other parts at fixed places relative to bin/ (fixed when the
// build is configured, so the whole tree may be moved or staged under
// DESTDIR): the private library folder (lib/<arch>/kismo), the data folder
// (share/kismo, which holds the machine-wide registry and our fortunes) and
// the configuration folder of its default INI file (etc/xdg/kismo).
//
// A program folder counts as installed when the private library folder
// exists at its place relative to it; otherwise it is self-contained.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kismo {

class FileSystem;

struct Installation {
  std::u16string privateLibraries;
  std::u16string data;
  std::u16string configuration;
};

// The installation the programs in `programDirectory` belong to; nothing for
// a self-contained folder.
std::optional<Installation> installationOf(FileSystem& files, std::u16string_view programDirectory);

// Where the private libraries (the component library and the window
// plugins) live: the program directory itself when it is self-contained,
// else the installation's private library folder.
std::u16string privateLibraryDirectory(FileSystem& files, std::u16string_view programDirectory);

// The registry that ships with the programs: registry.ini in the data
// folder of an installation, or beside the executables of a self-contained
// folder.
std::u16string installationRegistryPath(FileSystem& files, std::u16string_view programDirectory);

}  // namespace kismo
