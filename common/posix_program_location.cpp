/*
 * Finds the running program through the /proc/self/exe link, falling back to ./kismo when the link
 * cannot be read.
 */
#include <filesystem>
#include <system_error>

#include "common/text.h"
#include "common/program_location.h"

namespace kismo {

ProgramLocation currentProgramLocation() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return programLocationOf(decodePath(error ? std::string("./kismo") : executable.string()));
}

}  // namespace kismo
