// The user's and the system's base directories, as the XDG Base Directory
// rules define them. A variable that is unset, empty or not an absolute path
// takes its default; relative entries of a list are skipped.
#pragma once

#include <string>
#include <vector>

namespace kismo {

// $HOME, else the user's home directory from the password database, else "/".
std::string homeDirectory();

// $XDG_CONFIG_HOME, else ~/.config.
std::u16string userConfigDirectory();

// The entries of $XDG_CONFIG_DIRS, else /etc/xdg.
std::vector<std::u16string> systemConfigDirectories();

// $XDG_DATA_HOME, else ~/.local/share.
std::u16string userDataDirectory();

// $XDG_STATE_HOME, else ~/.local/state.
std::u16string userStateDirectory();

}  // namespace kismo
