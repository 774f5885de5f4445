// regsvr [-u] LIBRARY: enters a self-registering component library in the
// registry by calling its DllRegisterServer, or with -u removes it through
// DllUnregisterServer. A library whose version block lacks OLESelfRegister
// is refused without being loaded.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/text.h"
#include "hosting/registry.h"
#include "hosting/self_registration.h"

namespace {

int usage() {
  std::fputs("usage: regsvr [-u] LIBRARY\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kismo;
  auto action = hosting::RegistrationAction::Register;
  int next = 1;
  if (next < argc && std::strcmp(argv[next], "-u") == 0) {
    action = hosting::RegistrationAction::Unregister;
    ++next;
  }
  if (argc - next != 1) return usage();
  const std::u16string library = decodePath(argv[next]);
  std::u16string error;
  if (abi::failed(hosting::runSelfRegistration(library, action, error))) {
    std::fprintf(stderr, "regsvr: %s\n", encodeUtf8(error).c_str());
    return 1;
  }
  std::printf("regsvr: %s %s in %s\n",
              action == hosting::RegistrationAction::Register ? "registered" : "unregistered",
              argv[next], encodeUtf8(hosting::registryPath()).c_str());
  return 0;
}
