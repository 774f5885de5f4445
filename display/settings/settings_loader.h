// Reading the settings at start: the INI file's place, the command-line
// options, then the INI keys that no option supplied, each with its default.
#pragma once

#include "display/program/kismo_environment.h"
#include "display/program/program_messages.h"
#include "display/settings/settings.h"

namespace kismo {

// Sets sIniFile from the first INI option (a name without "/" lies in the
// program's directory) or to the first ordinary file of iniFileCandidates
// (the program's name with ".ini" beside it first). Ends the program with
// "Cannot find Kismo INI file!" and a line naming the places looked at when
// there is none.
void LocateIniFile(const KismoEnvironment& environment, Settings& settings,
                   ProgramMessages& messages);

// Fills `settings` in this order: LocateIniFile; the options; FortuneDir,
// AutoExit, ShoKismo, UseFortuneFile, PreferedLength and FortuneLen from the
// INI file where no option gave them; then, only when a window will be shown
// (window mode on a display), FontName, FontSize, FontColour, BackColour and
// the dialog-frame metrics. An option value that does not convert ends the
// program when its setting is read: one of the window's own settings only
// when a window will be shown. Ends the
// program with a message when no fortune directory is known or a value does
// not convert.
void LoadSettings(const KismoEnvironment& environment, Settings& settings,
                  ProgramMessages& messages);

}  // namespace kismo
