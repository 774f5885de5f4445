// The user's folders on Windows, in place of the XDG ones: the profile
// folder as home, the roaming application data for settings and data, the
// local application data for state. Read from the environment the system
// sets for every user; empty when it is not set.
#include <cstdlib>

#include "common/text.h"
#include "common/xdg_directories.h"

namespace kismo {
namespace {

std::u16string variable(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  return value == nullptr ? std::u16string() : std::u16string(reinterpret_cast<const char16_t*>(value));
}

}  // namespace

std::string homeDirectory() { return encodeUtf8(variable(L"USERPROFILE")); }

std::u16string userConfigDirectory() { return variable(L"APPDATA"); }

std::vector<std::u16string> systemConfigDirectories() { return {}; }

std::u16string userDataDirectory() { return variable(L"APPDATA"); }

std::u16string userStateDirectory() { return variable(L"LOCALAPPDATA"); }

}  // namespace kismo
