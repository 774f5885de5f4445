// Where Kismo keeps its files on Windows: beside the executable, the INI file
// under the executable's name with ".ini" and the last fortune in
// LastFort.txt.
#include "display/program/kismo_files.h"

namespace kismo {

std::vector<std::u16string> iniFileCandidates(const ProgramLocation& program) {
  return {pathInDirectory(program.directory, program.name + u".ini")};
}

std::u16string defaultLastFortunePath(const ProgramLocation& program, std::u16string_view fileName) {
  return pathInDirectory(program.directory, fileName);
}

}  // namespace kismo
