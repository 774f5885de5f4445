#include "common/program_location.h"

#include <filesystem>
#include <system_error>

#include "common/text.h"

namespace kismo {

ProgramLocation programLocationOf(std::u16string_view executablePath) {
  const auto slash = executablePath.rfind(u'/');
  ProgramLocation location;
  if (slash == std::u16string_view::npos) {
    location.directory = u".";
    location.name = executablePath;
  } else {
    location.directory = executablePath.substr(0, slash == 0 ? 1 : slash);
    location.name = executablePath.substr(slash + 1);
  }
  const auto dot = location.name.rfind(u'.');
  if (dot != std::u16string::npos && dot > 0) location.name.resize(dot);
  return location;
}

ProgramLocation currentProgramLocation() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return programLocationOf(decodePath(error ? std::string("./kismo") : executable.string()));
}

std::u16string runningProgramDirectory() { return currentProgramLocation().directory; }

}  // namespace kismo
