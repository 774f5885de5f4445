// Registration of a component library in Kismo's own registry file (see
// registry.h), under the absolute path of the library that holds this code.
#include <dlfcn.h>

#include <filesystem>
#include <new>

#include "common/file_system.h"
#include "common/text.h"
#include "hosting/component_module.h"
#include "hosting/registration_report.h"

namespace kismo::hosting {
namespace {

// The absolute path of the library file this code was loaded from.
std::optional<std::u16string> thisLibraryPath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&canUnloadNow), &info) == 0 || info.dli_fname == nullptr) {
    return std::nullopt;
  }
  std::error_code failed;
  const auto path = std::filesystem::absolute(info.dli_fname, failed).lexically_normal();
  if (failed) return std::nullopt;
  return decodePath(path.string());
}

std::u16string versionText(const ComponentDescription& component) {
  return asciiToU16(std::to_string(component.majorVersion) + "." +
                    std::to_string(component.minorVersion));
}

using RegistryUpdate = bool (*)(FileSystem&, std::u16string_view, const ClassRegistration&,
                                std::u16string&);

// Applies `update` to this library's entries; no exception leaves.
abi::HRESULT updateRegistry(const ComponentDescription& component, RegistryUpdate update) {
  try {
    const auto library = thisLibraryPath();
    if (!library) return abi::E_FAIL;
    std::u16string error;
    if (update(systemFileSystem(), registryPath(), registrationOf(component, *library), error)) return abi::S_OK;
    reportRegistrationFailure(error);
    return abi::E_FAIL;
  } catch (const std::bad_alloc&) {
    return abi::E_OUTOFMEMORY;
  } catch (...) {
    return abi::E_FAIL;
  }
}

}  // namespace

ClassRegistration registrationOf(const ComponentDescription& component,
                                 std::u16string_view libraryPath) {
  return {std::u16string(component.progId),      component.classId,
          std::u16string(libraryPath),           component.libraryId,
          std::u16string(component.libraryName), std::u16string(component.helpText),
          versionText(component)};
}

abi::HRESULT registerServer(const ComponentDescription& component) {
  return updateRegistry(component, &registerClass);
}

abi::HRESULT unregisterServer(const ComponentDescription& component) {
  return updateRegistry(component, &unregisterClass);
}

}  // namespace kismo::hosting
