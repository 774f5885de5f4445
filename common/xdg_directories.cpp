/*
 * Resolves the base directories from environment variables, read anew at each call. The three user
 * directories share directoryFrom, which falls back to a folder below homeDirectory(), while the
 * system list is split at its colons here. Directories are returned as UTF-16 through decodePath,
 * but the home directory stays in bytes.
 */
#include "common/xdg_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "common/paths.h"
#include "common/text.h"

namespace kismo {
namespace {

std::u16string directoryFrom(const char* variable, std::string_view belowHome) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
    return decodePath(value);
  }
  return decodePath(pathInDirectory(homeDirectory(), belowHome));
}

}  // namespace

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr) return user->pw_dir;
  return "/";
}

std::u16string userConfigDirectory() { return directoryFrom("XDG_CONFIG_HOME", ".config"); }

std::vector<std::u16string> systemConfigDirectories() {
  std::vector<std::u16string> directories;
  const char* value = std::getenv("XDG_CONFIG_DIRS");
  std::string_view list = value != nullptr ? value : "";
  while (!list.empty()) {
    const auto colon = list.find(':');
    const auto entry = list.substr(0, colon);
    if (entry.starts_with('/')) directories.push_back(decodePath(entry));
    // Without a colon the entry above was the whole rest, so the list empties and the loop ends.
    // "rel::/two:" yields "rel", "" and "/two", of which the last is kept.
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  if (directories.empty()) directories.push_back(u"/etc/xdg");
  return directories;
}

std::u16string userDataDirectory() { return directoryFrom("XDG_DATA_HOME", ".local/share"); }

std::u16string userStateDirectory() { return directoryFrom("XDG_STATE_HOME", ".local/state"); }

}  // namespace kismo
