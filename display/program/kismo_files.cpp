/*
 * Builds the ordered list of INI files to try and chooses the place of the last fortune. One
 * function reads the base folders from the environment; the other two take them as an argument, so
 * a caller can pass folders of its own. The list names paths whether or not a file is there, while
 * the last-fortune choice asks the file system and may create a folder.
 */
#include "display/program/kismo_files.h"

#include <algorithm>

#include "common/file_system.h"
#include "common/installation.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/xdg_directories.h"

namespace kismo {
namespace {

constexpr const char16_t* kXdgIniFile = u"kismo/kismo.ini";

}  // namespace

UserFolders currentUserFolders() {
  return {userConfigDirectory(), systemConfigDirectories(), userStateDirectory()};
}

std::vector<std::u16string> iniFileCandidates(FileSystem& files, const ProgramLocation& program,
                                              const UserFolders& folders) {
  std::vector<std::u16string> candidates{pathInDirectory(program.directory, program.name + u".ini"),
                                         pathInDirectory(folders.config, kXdgIniFile)};
  for (const auto& directory : folders.systemConfig) {
    candidates.push_back(pathInDirectory(directory, kXdgIniFile));
  }
  if (const auto installation = installationOf(files, program.directory)) {
    const auto own = pathInDirectory(installation->configuration, u"kismo.ini");
    // Compared as text, so the file is left out only when an earlier candidate spells the path in
    // the same way.
    if (std::find(candidates.begin(), candidates.end(), own) == candidates.end()) candidates.push_back(own);
  }
  return candidates;
}

std::u16string defaultLastFortunePath(FileSystem& files, const ProgramLocation& program,
                                      const UserFolders& folders, std::u16string_view fileName) {
  if (files.mayWriteInto(program.directory)) return pathInDirectory(program.directory, fileName);
  const auto folder = pathInDirectory(folders.state, u"kismo");
  std::u16string ignored;  // a folder that cannot be made shows when the file cannot be written
  files.createFolders(folder, ignored);
  return pathInDirectory(folder, fileName);
}

}  // namespace kismo
