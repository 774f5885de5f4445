// Reading the settings: at start the INI file's place, the command-line
// options, then the INI keys that no option supplied, each with its default,
// all from one reading of the INI file; at each fortune, the settings that
// are read at each use, from a fresh reading.
#pragma once

#include <string>
#include <vector>

#include "common/result.h"
#include "display/program/kismo_environment.h"
#include "display/settings/settings.h"

namespace kismo {

// The INI files, first to last: the first INI option's file alone (a name
// without "/" lies in the program's directory); else the program's name
// with ".ini" beside it alone, when it is there (a build tree, a portable
// copy); else every ordinary file among the user's, the system's and the
// installation's (iniFileCandidates). Each key is read from the first that
// has it. Fails with "Cannot find Kismo INI file!" and a line naming the
// places looked at when there is none.
Result<std::vector<std::u16string>> LocateIniFile(const KismoEnvironment& environment);

// Fills `settings` in this order: LocateIniFile; the options; FortuneDir,
// AutoExit, ShoKismo, UseFortuneFile, PreferedLength and FortuneLen from the
// INI file where no option gave them; then, only when a window will be shown
// (window mode on a display), FontName, FontSize, FontColour, BackColour and
// the dialog-frame metrics. The INI file is read once. Fails when no fortune
// directory is known or a value does not convert: an option value of one of
// the window's own settings only when a window will be shown.
Status LoadSettings(const KismoEnvironment& environment, Settings& settings);

// Reads the INI file again and sets SaveFortuneFile, PrependFile and
// ShowPosition from it where no option gave them, so an edit of the file
// shows at the next fortune. SaveFortuneFile's default is LastFort.txt in the
// program's folder or the user's state folder (kismo_files.h).
void RefreshEachUseSettings(const KismoEnvironment& environment, Settings& settings);

}  // namespace kismo
