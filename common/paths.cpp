/*
 * Joins a directory and a name through one template, so UTF-16 and narrow strings follow the same
 * separator rule.
 */
#include "common/paths.h"

#include "common/path_separator.h"

namespace kismo {
namespace {

template <class Char>
std::basic_string<Char> joined(std::basic_string_view<Char> directory, std::basic_string_view<Char> name) {
  std::basic_string<Char> path(directory);
  // The empty test must come first, since back() on an empty string is undefined.
  if (path.empty() || !isDirectorySeparator(static_cast<char16_t>(path.back())))
    path += static_cast<Char>(kDirectorySeparator);
  path += name;
  return path;
}

}  // namespace

std::u16string pathInDirectory(std::u16string_view directory, std::u16string_view name) {
  return joined(directory, name);
}

std::string pathInDirectory(std::string_view directory, std::string_view name) { return joined(directory, name); }

}  // namespace kismo
