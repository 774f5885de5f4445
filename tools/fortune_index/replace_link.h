// Puts a symbolic link in a file's place so that readers see the old entry or
// the new link, never none: the link is made under a new name in the same
// directory, which then takes the target's name.
#pragma once

#include <string>

namespace kismo::fortune_index {

// Makes `path` a symbolic link to `target`, replacing a link already there.
bool replaceSymlink(const std::string& path, const std::string& target, std::string& error);

}  // namespace kismo::fortune_index
