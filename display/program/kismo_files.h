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

// The INI files to try, in order, when no INI= option names one: the
// executable's name with ".ini" beside it; $XDG_CONFIG_HOME/kismo/kismo.ini;
// kismo/kismo.ini in each folder of $XDG_CONFIG_DIRS; and for an installed
// program the default kismo.ini of its own installation (so a prefix other
// than /usr needs no change of $XDG_CONFIG_DIRS).
std::vector<std::u16string> iniFileCandidates(const ProgramLocation& program);

// `fileName` (LastFort.txt) beside the executable when the user may write
// that folder; else in $XDG_STATE_HOME/kismo/, a folder created here.
std::u16string defaultLastFortunePath(const ProgramLocation& program, std::u16string_view fileName);

}  // namespace kismo
