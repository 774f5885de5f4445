// Kismo: shows a random fortune from Zelnor in a small window and saves it.
#include <cstdio>

#include "common/file_system.h"
#include "common/out_of_memory.h"
#include "common/program_location.h"
#include "common/text.h"
#include "display/cycle/fortune_cycle.h"
#include "display/program/pending_events_export.h"
#include "display/settings/command_line.h"
#include "display/settings/profile_reader.h"

namespace {

// Answers a help or version request from the arguments alone and ends with 0, before a window
// source or the fortune server is asked for. Otherwise it wires the real services into an
// environment and returns the status of the cycle.
int run(int argc, char** argv) {
  using namespace kismo;
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(decodePath(argv[i]));

  switch (findInformationRequest(arguments)) {
    case InformationRequest::kHelp:
      std::fputs(helpText().c_str(), stdout);
      return 0;
    case InformationRequest::kVersion:
      std::fputs(versionText().c_str(), stdout);
      return 0;
    case InformationRequest::kNone:
      break;
  }

  const ProgramLocation program = currentProgramLocation();
  const auto windows = makePluginWindowServicesSource(program.directory);
  exportPendingEventsOf(windows.get());
  // The environment keeps a reference to the window source, not ownership, so the source has to be
  // declared earlier and is destroyed later.
  KismoEnvironment environment{arguments,
                               program,
                               systemFileSystem(),
                               iniFileProfileReader(),
                               *windows,
                               hostedFortuneFactory(),
                               standardErrorWarnings()};
  FortuneCycle cycle(environment);
  const int status = cycle.run();
  // A null argument flushes all open output streams, not just standard output.
  std::fflush(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Decoding the arguments allocates too, so it also happens inside the wrapper.
  return kismo::runReportingOutOfMemory("kismo", [&] { return run(argc, argv); });
}
