// Kismo.exe: the display program on Windows. The same fortune cycle as on
// Linux, over the platform's services: its options from the whole
// command-line text, the INI file through the profile functions, the server
// object through COM, the program's files beside the executable, the
// fortune window over the Win32 window layer (on the console when the
// session has no desktop).
#include <cstdio>

#include "common/file_system.h"
#include "common/out_of_memory.h"
#include "common/program_location.h"
#include "display/cycle/com_fortune_factory.h"
#include "display/cycle/fortune_cycle.h"
#include "display/program/pending_events_export.h"
#include "display/program/warnings.h"
#include "display/settings/argument_text.h"
#include "display/settings/windows_profile_reader.h"
#include "display/windows/win32_window_services_source.h"

// After our own headers: the platform's macros (S_OK, VT_BSTR, ...) would
// otherwise rewrite the names of the hosting's binary interface.
#include <windows.h>

#include <objbase.h>

namespace {

int run() {
  using namespace kismo;
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const auto commandLine = reinterpret_cast<const char16_t*>(::GetCommandLineW());
  const auto windowSource = windows::makeWin32WindowServicesSource();
  exportPendingEventsOf(windowSource.get());
  KismoEnvironment environment{optionsOfArgumentText(argumentTextOf(commandLine)),
                               currentProgramLocation(),
                               systemFileSystem(),
                               systemProfileReader(),
                               *windowSource,
                               comFortuneFactory(),
                               standardErrorWarnings()};
  FortuneCycle cycle(environment);
  const int status = cycle.run();
  std::fflush(nullptr);
  ::CoUninitialize();
  return status;
}

}  // namespace

int main() { return kismo::runReportingOutOfMemory("Kismo", run); }
