/*
 * Replaces a home mark or variable reference at the start of a path, and returns the path as
 * written when none applies. Values come from the PathVariables function passed in, so the
 * expansion itself never reads the environment; the form with one argument supplies the process's
 * own lookup.
 */
#include "display/settings/path_expansion.h"

#include <cstdlib>

#include "common/text.h"
#include "common/xdg_directories.h"

namespace kismo {
namespace {

bool isNameCharacter(char16_t c, bool first) {
  return c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (!first && c >= u'0' && c <= u'9');
}

// Case counts, so $home is left as written.
bool isExpandedName(std::u16string_view name) { return name == u"HOME" || name.starts_with(u"XDG_"); }

// The variable name a path starts with ("$NAME" or "${NAME}") and how many
// characters the reference takes; nothing when it starts with none.
std::optional<std::pair<std::u16string_view, std::size_t>> leadingVariable(std::u16string_view path) {
  if (!path.starts_with(u'$')) return std::nullopt;
  if (path.starts_with(u"${")) {
    const auto close = path.find(u'}');
    if (close == std::u16string_view::npos) return std::nullopt;
    // In "${HOME}/x" the brace closes at 6, so the name is the 4 characters from 2 on and the
    // reference takes 7.
    return std::pair{path.substr(2, close - 2), close + 1};
  }
  // A lone "$" gives an empty name, which isExpandedName then refuses.
  std::size_t end = 1;
  while (end < path.size() && isNameCharacter(path[end], end == 1)) ++end;
  return std::pair{path.substr(1, end - 1), end};
}

std::optional<std::u16string> environmentValue(std::u16string_view name) {
  const char* value = std::getenv(encodeUtf8(name).c_str());
  // A variable set to an empty text counts as unset, so a default can take its place.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return decodePath(value);
}

}  // namespace

std::u16string expandPath(std::u16string_view path, const PathVariables& variables) {
  if (path == u"~" || path.starts_with(u"~/")) {
    // Only the "~" is cut, so with /home/u as HOME, "~/f" becomes "/home/u/f".
    if (const auto home = variables(u"HOME")) return *home + std::u16string(path.substr(1));
    return std::u16string(path);
  }
  const auto reference = leadingVariable(path);
  if (!reference || !isExpandedName(reference->first)) return std::u16string(path);
  const auto rest = path.substr(reference->second);
  // The reference must be the whole first part of the path: "${HOME}/x" is expanded, "${HOME}x" is
  // kept.
  if (!rest.empty() && rest.front() != u'/') return std::u16string(path);
  const auto value = variables(reference->first);
  return value ? *value + std::u16string(rest) : std::u16string(path);
}

const PathVariables& processPathVariables() {
  // Only the function is kept between calls; it looks each value up when asked.
  static const PathVariables variables = [](std::u16string_view name) -> std::optional<std::u16string> {
    if (name == u"HOME") return decodePath(homeDirectory());
    if (name == u"XDG_CONFIG_HOME") return userConfigDirectory();
    if (name == u"XDG_DATA_HOME") return userDataDirectory();
    if (name == u"XDG_STATE_HOME") return userStateDirectory();
    if (name == u"XDG_CACHE_HOME") return environmentValue(name).value_or(decodePath(homeDirectory() + "/.cache"));
    return environmentValue(name);
  };
  return variables;
}

std::u16string expandPath(std::u16string_view path) { return expandPath(path, processPathVariables()); }

}  // namespace kismo
