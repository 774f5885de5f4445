// Where the running program lives: the directory that holds its executable
// and the executable's name without extension. The INI file and the default
// last-fortune file are found beside the program, whatever the current
// directory.
#pragma once

#include <string>
#include <string_view>

namespace kismo {

struct ProgramLocation {
  // Without a trailing separator, except for a root directory ("/", "C:\\").
  std::u16string directory;
  // The executable's file name without its extension ("kismo").
  std::u16string name;
};

// The location of the running process's executable, read from the running
// process (/proc/self/exe on Linux, GetModuleFileNameW on Windows).
ProgramLocation currentProgramLocation();

// The directory of currentProgramLocation().
std::u16string runningProgramDirectory();

// The location for an executable path: its directory and its name without
// the extension (the part from the last "." on, unless the name starts there).
ProgramLocation programLocationOf(std::u16string_view executablePath);

}  // namespace kismo
