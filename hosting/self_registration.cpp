/*
 * Runs a component library's own registration export and turns each way it can fail into an
 * HRESULT and a readable message. The version block is read from the file first, so a library that
 * does not mark itself is refused before any of its code is loaded. Only then is it loaded, its
 * export looked up and called, and the failure reason it reported collected.
 */
#include "hosting/self_registration.h"

#include <filesystem>

#include "common/file_system.h"
#include "common/text.h"
#include "hosting/hresult_text.h"
#include "hosting/registration_report.h"
#include "hosting/registry.h"
#include "hosting/shared_library.h"
#include "hosting/type_library.h"

namespace kismo::hosting {
namespace {

std::u16string absolutePath(std::u16string_view path) {
  // The error code overload keeps a failing lookup from throwing. The normalising is purely
  // textual: "/opt/x/../a.so" becomes "/opt/a.so" without consulting symbolic links.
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
  std::u16string why;
  // Loaded by its name: the library registers the path it was loaded from.
  const auto loaded = loadSharedLibrary(systemFileSystem(), library, LoadName::given, why);
  if (!loaded) {
    error = library + u" " + why;
    return abi::E_FAIL;
  }
  const char* name =
      action == RegistrationAction::Register ? "DllRegisterServer" : "DllUnregisterServer";
  // The pointer is good only while loaded is alive, since its destructor unloads the library. An
  // export that is data also gives null here and so is never called.
  auto entry = reinterpret_cast<abi::DllRegisterServerFn>(loaded->findFunction(name));
  abi::HRESULT result = abi::E_FAIL;
  if (entry == nullptr) {
    error = library + u" does not export the function " + asciiToU16(name);
  } else {
    // Drops a reason left over from an earlier call, which would otherwise be blamed on this one.
    takeReportedRegistrationFailure();
    result = entry();
    const std::u16string reason = takeReportedRegistrationFailure();
    if (abi::failed(result)) {
      error = asciiToU16(name) + u" of " + library + u" failed: " +
              (reason.empty() ? describeHresult(result) + u" (registry " + registryPath() + u")" : reason);
    }
  }
  return result;
}

}  // namespace kismo::hosting
