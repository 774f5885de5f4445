// Replaces a file's content so that readers see either the old file or the
// new one whole, never a part: the bytes go to a new file in the same
// directory, which then takes the target's name.
#pragma once

#include <string>
#include <string_view>

namespace kismo::fortune_index {

// Writes `bytes` to `path`, created with the usual permissions (0666 less the
// umask). A symbolic link at `path` is itself replaced, not followed. False
// with `error` set when anything fails; `path` is then untouched and no
// temporary file is left behind.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& error);

// Makes `path` a symbolic link to `target`, replacing a link already there.
bool replaceSymlink(const std::string& path, const std::string& target, std::string& error);

}  // namespace kismo::fortune_index
