// kismo-regsvr [--machine] [-u] LIBRARY: enters a self-registering component
// library in the registry by calling its DllRegisterServer, or with -u
// removes it through DllUnregisterServer. A library whose version block
// lacks OLESelfRegister is refused without being loaded.
//
// The entry goes into the user's registry, or with --machine into the one
// that ships with the programs (installationRegistryPath): the installation's
// data folder, or beside the programs of the build tree or a portable copy.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/file_system.h"
#include "common/installation.h"
#include "common/out_of_memory.h"
#include "common/program_location.h"
#include "common/text.h"
#include "common/version.h"
#include "hosting/registry.h"
#include "hosting/self_registration.h"

namespace {

constexpr const char* kUsage = "usage: kismo-regsvr [--machine] [-u] LIBRARY\n";

constexpr const char* kHelp =
    "Registers a self-registering component library by calling its own\n"
    "registration function, in your registry (~/.local/share/kismo/registry.ini).\n"
    "  -u         remove the registration instead\n"
    "  --machine  write the installation's registry instead of yours\n"
    "  --help, --version\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int run(int argc, char** argv) {
  using namespace kismo;
  auto action = hosting::RegistrationAction::Register;
  bool machineWide = false;
  int next = 1;
  for (; next < argc; ++next) {
    if (std::strcmp(argv[next], "--help") == 0 || std::strcmp(argv[next], "-h") == 0) {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[next], "--version") == 0) {
      std::fputs("kismo-regsvr " KISMO_VERSION "\n", stdout);
      return 0;
    }
    if (std::strcmp(argv[next], "-u") == 0) {
      action = hosting::RegistrationAction::Unregister;
    } else if (std::strcmp(argv[next], "--machine") == 0) {
      machineWide = true;
    } else {
      break;
    }
  }
  if (argc - next != 1) return usage();
  // The library writes the registry that registryPath() names, in its own
  // copy of the hosting code: the environment tells it which one.
  if (machineWide) {
    ::setenv("KISMO_REGISTRY", encodePath(installationRegistryPath(systemFileSystem(), runningProgramDirectory())).c_str(), 1);
  }
  const std::u16string library = decodePath(argv[next]);
  std::u16string error;
  if (abi::failed(hosting::runSelfRegistration(library, action, error))) {
    std::fprintf(stderr, "kismo-regsvr: %s\n", encodeUtf8(error).c_str());
    return 1;
  }
  std::printf("kismo-regsvr: %s %s in %s\n",
              action == hosting::RegistrationAction::Register ? "registered" : "unregistered",
              argv[next], encodeUtf8(hosting::registryPath()).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return kismo::runReportingOutOfMemory("kismo-regsvr", [&] { return run(argc, argv); });
}
