// Joining paths, the one way every part of the programs does it.
#pragma once

#include <string>
#include <string_view>

namespace kismo {

// `name` inside `directory`, with one separator ("/"; "\\" on Windows) between them ("/" and "x" give
// "/x"). `name` is taken as it stands, even when it starts with "/".
std::u16string pathInDirectory(std::u16string_view directory, std::u16string_view name);
std::string pathInDirectory(std::string_view directory, std::string_view name);

}  // namespace kismo
