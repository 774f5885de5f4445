/*
 * Decides whether a program folder belongs to an installation and tells where its parts lie.
 * installationOf computes all three places from the program folder, then checks only the private
 * library folder on disk. The other two functions ask it afresh on each call, so nothing is
 * cached, and fall back to the program folder when it gives nothing.
 */
#include "common/installation.h"

#include <filesystem>
#include <system_error>

#include "common/file_system.h"
#include "common/text.h"

namespace kismo {
namespace {

namespace fs = std::filesystem;

// The installation's folders relative to its bin/ folder, set by the build.
#ifndef KISMO_BIN_TO_PRIVATE_LIBRARIES
#define KISMO_BIN_TO_PRIVATE_LIBRARIES "../lib/kismo"
#endif
#ifndef KISMO_BIN_TO_DATA
#define KISMO_BIN_TO_DATA "../share/kismo"
#endif
#ifndef KISMO_BIN_TO_CONFIGURATION
#define KISMO_BIN_TO_CONFIGURATION "../etc/xdg/kismo"
#endif

// Works on the text alone: /opt/k/bin with ../lib/kismo gives /opt/k/lib/kismo. No link is
// resolved and nothing need exist there.
std::u16string placeFrom(std::u16string_view programDirectory, const char* relative) {
  return decodePath((fs::path(encodePath(programDirectory)) / relative).lexically_normal().string());
}

}  // namespace

std::optional<Installation> installationOf(FileSystem& files, std::u16string_view programDirectory) {
  Installation installation{placeFrom(programDirectory, KISMO_BIN_TO_PRIVATE_LIBRARIES),
                            placeFrom(programDirectory, KISMO_BIN_TO_DATA),
                            placeFrom(programDirectory, KISMO_BIN_TO_CONFIGURATION)};
  std::u16string ignored;
  // A failed status counts the same as a missing folder, so its error text is dropped.
  const auto libraries = files.status(installation.privateLibraries, ignored);
  if (!libraries || libraries->kind != FileKind::folder) return std::nullopt;
  return installation;
}

std::u16string privateLibraryDirectory(FileSystem& files, std::u16string_view programDirectory) {
  const auto installation = installationOf(files, programDirectory);
  return installation ? installation->privateLibraries : std::u16string(programDirectory);
}

std::u16string installationRegistryPath(FileSystem& files, std::u16string_view programDirectory) {
  const auto installation = installationOf(files, programDirectory);
  const std::u16string folder = installation ? installation->data : std::u16string(programDirectory);
  return decodePath((fs::path(encodePath(folder)) / "registry.ini").string());
}

}  // namespace kismo
