// Where Kismo looks for its INI file and where it saves the last fortune by
// default. Beside the executable comes first, so the build tree and a
// portable copy keep everything in their own folder; an installed Kismo,
// whose folder the user may not write, falls back on the user's XDG places.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/program_location.h"

namespace kismo {

class FileSystem;

// The user's and the system's base folders that Kismo's files may be in.
struct UserFolders {
  std::u16string config;                     // $XDG_CONFIG_HOME
  std::vector<std::u16string> systemConfig;  // $XDG_CONFIG_DIRS
  std::u16string state;                      // $XDG_STATE_HOME
};

// The folders the process's environment names (common/xdg_directories.h).
UserFolders currentUserFolders();

// The INI files to try, in order, when no INI= option names one: the
// executable's name with ".ini" beside it; kismo/kismo.ini in the user's
// configuration folder, then in each of the system's; and for an installed
// program the default kismo.ini of its own installation (so a prefix other
// than /usr needs no change of $XDG_CONFIG_DIRS).
std::vector<std::u16string> iniFileCandidates(FileSystem& files, const ProgramLocation& program,
                                              const UserFolders& folders);

// `fileName` (LastFort.txt) beside the executable when the user may write
// that folder; else in kismo/ of the user's state folder, created here.
std::u16string defaultLastFortunePath(FileSystem& files, const ProgramLocation& program,
                                      const UserFolders& folders, std::u16string_view fileName);

}  // namespace kismo
