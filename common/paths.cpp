#include "common/paths.h"

namespace kismo {
namespace {

template <class Char>
std::basic_string<Char> joined(std::basic_string_view<Char> directory, std::basic_string_view<Char> name) {
  std::basic_string<Char> path(directory);
  if (!path.ends_with(Char('/'))) path += Char('/');
  path += name;
  return path;
}

}  // namespace

std::u16string pathInDirectory(std::u16string_view directory, std::u16string_view name) {
  return joined(directory, name);
}

std::string pathInDirectory(std::string_view directory, std::string_view name) { return joined(directory, name); }

}  // namespace kismo
