/*
 * Splits an executable path at its last directory separator and cuts the extension off the file
 * name.
 */
#include "common/program_location.h"

#include <algorithm>

#include "common/path_separator.h"

namespace kismo {

ProgramLocation programLocationOf(std::u16string_view executablePath) {
  const auto last = std::find_if(executablePath.rbegin(), executablePath.rend(), isDirectorySeparator);
  ProgramLocation location;
  if (last == executablePath.rend()) {
    location.directory = u".";
    location.name = executablePath;
  } else {
    // rend() - last is one more than the separator's index: for "/opt/kismo" it is 5, so slash is
    // 4.
    const auto slash = static_cast<std::size_t>(executablePath.rend() - last - 1);
    // The root keeps its separator ("/", "C:\").
    const bool root = slash == 0 || (kPathsHaveDrives && slash == 2 && executablePath[1] == u':');
    location.directory = executablePath.substr(0, root ? slash + 1 : slash);
    location.name = executablePath.substr(slash + 1);
  }
  const auto dot = location.name.rfind(u'.');
  // A dot at index 0 stays, so ".kismo" is kept whole while "kismo.bin" becomes "kismo".
  if (dot != std::u16string::npos && dot > 0) location.name.resize(dot);
  return location;
}

std::u16string runningProgramDirectory() { return currentProgramLocation().directory; }

}  // namespace kismo
