// Where Kismo keeps its files on Windows: beside the executable, the INI file
// under the executable's name with ".ini" and the last fortune in
// LastFort.txt. No XDG folders take part.
#include "display/program/kismo_files.h"

#include "common/paths.h"

namespace kismo {

UserFolders currentUserFolders() { return {}; }

std::vector<std::u16string> iniFileCandidates(FileSystem&, const ProgramLocation& program, const UserFolders&) {
  return {pathInDirectory(program.directory, program.name + u".ini")};
}

std::u16string defaultLastFortunePath(FileSystem&, const ProgramLocation& program, const UserFolders&,
                                      std::u16string_view fileName) {
  return pathInDirectory(program.directory, fileName);
}

}  // namespace kismo
