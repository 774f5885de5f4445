#include "display/program/kismo_files.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/installation.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/xdg_directories.h"

namespace kismo {
namespace {

constexpr const char16_t* kXdgIniFile = u"kismo/kismo.ini";

bool mayWriteInto(std::u16string_view directory) {
  return ::access(encodePath(directory).c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::vector<std::u16string> iniFileCandidates(const ProgramLocation& program) {
  std::vector<std::u16string> candidates{pathInDirectory(program.directory, program.name + u".ini"),
                                         pathInDirectory(userConfigDirectory(), kXdgIniFile)};
  for (const auto& directory : systemConfigDirectories()) {
    candidates.push_back(pathInDirectory(directory, kXdgIniFile));
  }
  if (const auto installation = installationOf(program.directory)) {
    const auto own = pathInDirectory(installation->configuration, u"kismo.ini");
    if (std::find(candidates.begin(), candidates.end(), own) == candidates.end()) candidates.push_back(own);
  }
  return candidates;
}

std::u16string defaultLastFortunePath(const ProgramLocation& program, std::u16string_view fileName) {
  if (mayWriteInto(program.directory)) return pathInDirectory(program.directory, fileName);
  const auto folder = pathInDirectory(userStateDirectory(), u"kismo");
  std::error_code ignored;  // a folder that cannot be made shows when the file cannot be written
  std::filesystem::create_directories(std::filesystem::path(encodePath(folder)), ignored);
  return pathInDirectory(folder, fileName);
}

}  // namespace kismo
