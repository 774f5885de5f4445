#include "hosting/self_registration.h"

#include <dlfcn.h>

#include <filesystem>

#include "common/file_system.h"
#include "common/text.h"
#include "hosting/hresult_text.h"
#include "hosting/library_trust.h"
#include "hosting/registration_report.h"
#include "hosting/registry.h"
#include "hosting/type_library.h"

namespace kismo::hosting {
namespace {

std::u16string absolutePath(std::u16string_view path) {
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(encodePath(path), ignored).lexically_normal();
  return decodePath(absolute.string());
}

}  // namespace

abi::HRESULT runSelfRegistration(std::u16string_view path, RegistrationAction action,
                                 std::u16string& error) {
  const std::u16string library = absolutePath(path);
  if (!isSelfRegistering(systemFileSystem(), library, error)) {
    error = u"Not a self-registering library: " + error;
    return abi::E_FAIL;
  }
  if (const auto untrusted = untrustedLibraryReason(library)) {
    error = library + u" is not loaded: " + *untrusted;
    return abi::E_FAIL;
  }
  void* handle = ::dlopen(encodePath(library).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = library + u" cannot be loaded: " + decodeText(why == nullptr ? "unknown error" : why);
    return abi::E_FAIL;
  }
  const char* name =
      action == RegistrationAction::Register ? "DllRegisterServer" : "DllUnregisterServer";
  auto entry = reinterpret_cast<abi::DllRegisterServerFn>(::dlsym(handle, name));
  abi::HRESULT result = abi::E_FAIL;
  if (entry == nullptr) {
    error = library + u" does not export " + asciiToU16(name);
  } else {
    takeReportedRegistrationFailure();
    result = entry();
    const std::u16string reason = takeReportedRegistrationFailure();
    if (abi::failed(result)) {
      error = asciiToU16(name) + u" of " + library + u" failed: " +
              (reason.empty() ? describeHresult(result) + u" (registry " + registryPath() + u")" : reason);
    }
  }
  ::dlclose(handle);
  return result;
}

}  // namespace kismo::hosting
