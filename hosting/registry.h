// The registry: one INI file that maps a programmatic name to its class, the
// class to its library, and the type library to its name and file.
//
//   [ProgID:Zelnor.Fortune]
//   CLSID={E89D51FB-6AD1-46AC-B7CE-7CA53E0CCF86}
//
//   [CLSID:{E89D51FB-6AD1-46AC-B7CE-7CA53E0CCF86}]
//   ProgID=Zelnor.Fortune
//   InprocServer=/absolute/path/libzelnor.so
//   TypeLib={9CF39548-CDB1-4DCB-B828-DCE87A563215}
//
//   [TypeLib:{9CF39548-CDB1-4DCB-B828-DCE87A563215}]
//   Name=Zelnor
//   HelpText=Kismo OLE Server
//   Version=1.0
//   File=/absolute/path/libzelnor.so
//
// Writers hold the registry's lock (FileSystem::lockExclusive) while they
// read, change and replace it, replace it whole (a registry that
// is a symbolic link is replaced where the link leads) and keep every
// section that is not theirs, in its order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosting/component_abi.h"

namespace kismo {
class FileSystem;
}

namespace kismo::hosting {

// The registry that writers change: $KISMO_REGISTRY when set; else the
// user's, $XDG_DATA_HOME/kismo/registry.ini when that is an absolute path,
// else ~/.local/share/kismo/registry.ini.
std::u16string registryPath();

// The registries a client reads for programs in `programDirectory`, in
// order; the first that names a class decides. $KISMO_REGISTRY, when set, is
// the only one. Otherwise the user's registry and the one that ships with the
// programs (installationRegistryPath): for an installed program the user's
// comes first, as per-user class registrations win over machine-wide ones; a
// self-contained folder's own registry comes first, so the build tree and a
// portable copy use the component beside them whatever the user registered.
std::vector<std::u16string> registrySearchPath(FileSystem& files, std::u16string_view programDirectory);

// The first of `registries` that names `progId` (without regard to case);
// nothing when none does, with `error` saying where the name was looked for.
std::optional<std::u16string> registryNaming(FileSystem& files,
                                             const std::vector<std::u16string>& registries,
                                             std::u16string_view progId, std::u16string& error);

struct ClassRegistration {
  std::u16string progId;
  abi::GUID classId{};
  std::u16string libraryPath;
  abi::GUID typeLibraryId{};
  std::u16string typeLibraryName;
  std::u16string helpText;
  std::u16string typeLibraryVersion;
};

// Enters `entry`, replacing any earlier entries of the same name, class and
// type library, and creates the registry's folder when needed. A registry
// that exists but cannot be read is left alone and the call fails, so that
// no entry of others is lost; so is an entry whose names or path hold a line
// break, which would write lines of its own into the file.
bool registerClass(FileSystem& files, std::u16string_view registry,
                   const ClassRegistration& entry, std::u16string& error);

// Removes the class and type library entries of `entry`, and its
// programmatic name when that still names this class. A missing registry
// has nothing to remove.
bool unregisterClass(FileSystem& files, std::u16string_view registry,
                     const ClassRegistration& entry, std::u16string& error);

struct RegisteredClass {
  abi::GUID classId{};
  std::u16string libraryPath;
  std::optional<abi::GUID> typeLibraryId;
};

// Looks `progId` up in the first of `registries` that names it (see
// registryNaming), reading that file once; the error names every registry
// looked in when none does.
abi::HRESULT findClass(FileSystem& files, const std::vector<std::u16string>& registries,
                       std::u16string_view progId, RegisteredClass& found, std::u16string& error);

// Looks `progId` up (without regard to case). REGDB_E_CLASSNOTREG, with
// `error` naming the name and the problem, when the registry is missing or
// unreadable, does not hold the name, or its entries are malformed.
abi::HRESULT findClass(FileSystem& files, std::u16string_view registry,
                       std::u16string_view progId, RegisteredClass& found, std::u16string& error);

// The file of a registered type library; nothing when it is not registered.
std::optional<std::u16string> findTypeLibraryFile(FileSystem& files, std::u16string_view registry,
                                                  const abi::GUID& typeLibraryId);

}  // namespace kismo::hosting
