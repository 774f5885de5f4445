// Kismo.exe: the display program on Windows. The same fortune cycle as on
// Linux, over the platform's services: its options from the whole
// command-line text, the INI file through the profile functions, the server
// object through COM, the program's files beside the executable.
//
// The fortune window's Win32 back end is still to come: until then the
// program shows what a window would on standard output, and its messages on
// standard error, as Kismo does on a Linux machine without a display.
#include <cstdio>

#include "common/file_system.h"
#include "common/out_of_memory.h"
#include "common/program_location.h"
#include "display/cycle/com_fortune_factory.h"
#include "display/cycle/fortune_cycle.h"
#include "display/layer/console_window_services.h"
#include "display/program/pending_events_export.h"
#include "display/program/warnings.h"
#include "display/settings/argument_text.h"
#include "display/settings/windows_profile_reader.h"

// After our own headers: the platform's macros (S_OK, VT_BSTR, ...) would
// otherwise rewrite the names of the hosting's binary interface.
#include <windows.h>

#include <objbase.h>

namespace kismo {
namespace {

class ConsoleServicesSource final : public WindowServicesSource {
 public:
  WindowServices& services() override { return console_; }
  WindowServices* loaded() override { return &console_; }

 private:
  ConsoleWindowServices console_;
};

}  // namespace
}  // namespace kismo

namespace {

int run() {
  using namespace kismo;
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const auto commandLine = reinterpret_cast<const char16_t*>(::GetCommandLineW());
  ConsoleServicesSource windows;
  exportPendingEventsOf(&windows);
  KismoEnvironment environment{optionsOfArgumentText(argumentTextOf(commandLine)),
                               currentProgramLocation(),
                               systemFileSystem(),
                               systemProfileReader(),
                               windows,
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
