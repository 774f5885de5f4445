#include "common/installation.h"

#include <filesystem>
#include <system_error>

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

std::u16string placeFrom(std::u16string_view programDirectory, const char* relative) {
  return decodePath((fs::path(encodePath(programDirectory)) / relative).lexically_normal().string());
}

}  // namespace

std::optional<Installation> installationOf(std::u16string_view programDirectory) {
  Installation installation{placeFrom(programDirectory, KISMO_BIN_TO_PRIVATE_LIBRARIES),
                            placeFrom(programDirectory, KISMO_BIN_TO_DATA),
                            placeFrom(programDirectory, KISMO_BIN_TO_CONFIGURATION)};
  std::error_code error;
  if (!fs::is_directory(fs::path(encodePath(installation.privateLibraries)), error)) return std::nullopt;
  return installation;
}

std::u16string privateLibraryDirectory(std::u16string_view programDirectory) {
  const auto installation = installationOf(programDirectory);
  return installation ? installation->privateLibraries : std::u16string(programDirectory);
}

std::u16string installationRegistryPath(std::u16string_view programDirectory) {
  const auto installation = installationOf(programDirectory);
  const std::u16string folder = installation ? installation->data : std::u16string(programDirectory);
  return decodePath((fs::path(encodePath(folder)) / "registry.ini").string());
}

}  // namespace kismo
