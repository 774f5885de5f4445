/*
 * Finds the module from the address of its own function, so code in a DLL gets the DLL's path, not
 * the host program's.
 */
#include "hosting/windows_module_path.h"

#include <windows.h>

namespace kismo::hosting {

std::optional<std::u16string> thisModulePath() {
  HMODULE module = nullptr;
  if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&thisModulePath), &module) == 0) {
    return std::nullopt;
  }
  std::u16string path(260, u'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, reinterpret_cast<wchar_t*>(path.data()),
                                              static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    // A truncated path reports the whole buffer size, so only a smaller length is complete;
    // otherwise the buffer doubles.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace kismo::hosting
