#include <windows.h>

#include "common/program_location.h"

namespace kismo {

// The executable's full path as the system gives it (GetModuleFileNameW).
ProgramLocation currentProgramLocation() {
  std::u16string path(260, u'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                              static_cast<DWORD>(path.size()));
    if (length == 0) return programLocationOf(u".\\Kismo.exe");
    if (length < path.size()) {
      path.resize(length);
      return programLocationOf(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace kismo
