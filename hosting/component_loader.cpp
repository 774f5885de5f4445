#include "hosting/component_loader.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "common/file_system.h"
#include "common/program_location.h"
#include "common/text.h"
#include "hosting/guid_text.h"
#include "hosting/hresult_text.h"
#include "hosting/library_trust.h"
#include "hosting/registry.h"

namespace kismo::hosting {
namespace {

struct LoadedLibrary {
  std::u16string path;
  void* handle = nullptr;
  abi::DllGetClassObjectFn getClassObject = nullptr;
  abi::DllCanUnloadNowFn canUnloadNow = nullptr;
};

std::mutex librariesMutex;
std::vector<LoadedLibrary> loadedLibraries;

std::u16string dlerrorText() {
  const char* text = ::dlerror();
  return text == nullptr ? std::u16string(u"unknown error") : decodeText(text);
}

void* findExport(void* handle, const char* name, std::u16string& missing) {
  void* address = ::dlsym(handle, name);
  if (address == nullptr) missing += (missing.empty() ? u"" : u", ") + asciiToU16(name);
  return address;
}

// The library at `path`, loaded now or earlier; null with `error` set when it
// is missing, not a loadable library or lacks one of the four exports.
const LoadedLibrary* loadLibrary(const std::u16string& path, std::u16string& error) {
  for (const auto& library : loadedLibraries) {
    if (library.path == path) return &library;
  }
  if (!systemFileSystem().isOrdinaryFile(path)) {
    error = u"The component library " + path + u" does not exist";
    return nullptr;
  }
  if (const auto untrusted = untrustedLibraryReason(path)) {
    error = u"The component library " + path + u" is not loaded: " + *untrusted;
    return nullptr;
  }
  void* handle = ::dlopen(encodePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = u"The component library " + path + u" cannot be loaded: " + dlerrorText();
    return nullptr;
  }
  std::u16string missing;
  LoadedLibrary library{path, handle, nullptr, nullptr};
  library.getClassObject =
      reinterpret_cast<abi::DllGetClassObjectFn>(findExport(handle, "DllGetClassObject", missing));
  library.canUnloadNow =
      reinterpret_cast<abi::DllCanUnloadNowFn>(findExport(handle, "DllCanUnloadNow", missing));
  findExport(handle, "DllRegisterServer", missing);
  findExport(handle, "DllUnregisterServer", missing);
  if (!missing.empty()) {
    ::dlclose(handle);
    error = path + u" is not a component library: it does not export " + missing;
    return nullptr;
  }
  loadedLibraries.push_back(std::move(library));
  return &loadedLibraries.back();
}

abi::HRESULT createFromLibrary(const LoadedLibrary& library, std::u16string_view progId,
                               const abi::GUID& classId, const abi::GUID& iid, void** out,
                               std::u16string& error) {
  abi::IClassFactory* factory = nullptr;
  abi::HRESULT result = library.getClassObject(&classId, &abi::IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory));
  if (abi::failed(result) || factory == nullptr) {
    error = library.path + u" does not provide the class " + guidToU16(classId) + u" of " +
            std::u16string(progId) + u": " + describeHresult(result);
    return abi::failed(result) ? result : abi::E_FAIL;
  }
  result = factory->CreateInstance(nullptr, &iid, out);
  factory->Release();
  if (abi::failed(result)) {
    *out = nullptr;
    error = u"Creating " + std::u16string(progId) + u" failed: " + describeHresult(result);
  }
  return result;
}

}  // namespace

abi::HRESULT createInstanceByProgId(std::u16string_view progId, const abi::GUID& iid, void** out,
                                    std::u16string& error) {
  if (out == nullptr) {
    error = u"No place for the created object";
    return abi::E_POINTER;
  }
  *out = nullptr;
  try {
    const auto registry = registryNaming(systemFileSystem(), registrySearchPath(runningProgramDirectory()),
                                         progId, error);
    if (!registry) return abi::REGDB_E_CLASSNOTREG;
    RegisteredClass registered;
    const abi::HRESULT found = findClass(systemFileSystem(), *registry, progId, registered, error);
    if (abi::failed(found)) return found;
    std::lock_guard lock(librariesMutex);
    const LoadedLibrary* library = loadLibrary(registered.libraryPath, error);
    if (library == nullptr) return abi::E_FAIL;
    return createFromLibrary(*library, progId, registered.classId, iid, out, error);
  } catch (const std::bad_alloc&) {
    error = u"Out of memory";
    return abi::E_OUTOFMEMORY;
  }
}

int freeUnusedLibraries() {
  std::lock_guard lock(librariesMutex);
  const auto before = loadedLibraries.size();
  std::erase_if(loadedLibraries, [](const LoadedLibrary& library) {
    if (library.canUnloadNow() != abi::S_OK) return false;
    ::dlclose(library.handle);
    return true;
  });
  return static_cast<int>(before - loadedLibraries.size());
}

}  // namespace kismo::hosting
