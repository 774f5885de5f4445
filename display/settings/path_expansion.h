// Path settings (FortuneDir, SaveFortuneFile, PrependFile) as a Linux user
// writes them: a leading "~" or "~/" stands for the home folder, and a
// leading $HOME, ${HOME}, $XDG_... or ${XDG_...} for that variable's folder.
// Everything else, a "~user" or another variable included, is kept as
// written, and so is a reference whose variable has no value.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kismo {

// The value of an environment variable for the expansion, or nothing.
using PathVariables = std::function<std::optional<std::u16string>(std::u16string_view name)>;

std::u16string expandPath(std::u16string_view path, const PathVariables& variables);

// HOME and the XDG base directories with their defaults (~/.config and so
// on) when unset; any other XDG_ variable from the environment.
const PathVariables& processPathVariables();

// expandPath with the process's variables.
std::u16string expandPath(std::u16string_view path);

}  // namespace kismo
