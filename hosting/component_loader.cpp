/*
 * Turns a programmatic name into an object: the registry gives a library path and class id, the
 * library is loaded or reused, and its class factory makes the object. Libraries stay in one
 * process-wide list, and a mutex guards both creation and unloading, so a library cannot be
 * unloaded halfway through a creation. Failures come back as an HRESULT plus a message naming the
 * library or class.
 */
#include "hosting/component_loader.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "common/file_system.h"
#include "common/program_location.h"
#include "common/text.h"
#include "hosting/guid_text.h"
#include "hosting/hresult_text.h"
#include "hosting/registry.h"
#include "hosting/shared_library.h"

namespace kismo::hosting {
namespace {

// One loaded library with the two exports that are called later. The function pointers point into
// the library's code, so they are valid only while `library` keeps it loaded.
struct LoadedLibrary {
  std::u16string path;
  SharedLibrary library;
  abi::DllGetClassObjectFn getClassObject = nullptr;
  abi::DllCanUnloadNowFn canUnloadNow = nullptr;
};

// Held by callers of loadLibrary for as long as they use its result.
std::mutex librariesMutex;
std::vector<LoadedLibrary> loadedLibraries;

// Finds export `name`, adding it to `missing` when there is none and to
// `notCode` when it is no function.
void* findExport(const SharedLibrary& library, const char* name, std::u16string& missing,
                 std::u16string& notCode) {
  void* address = library.findSymbol(name);
  // Picks the list this export would go into; it is written to only if the check below fails. Two
  // absent exports give "DllGetClassObject, DllCanUnloadNow" in `missing`.
  std::u16string& fault = address == nullptr ? missing : notCode;
  if (address == nullptr || !SharedLibrary::isCode(address)) {
    fault += (fault.empty() ? u"" : u", ") + asciiToU16(name);
    return nullptr;
  }
  return address;
}

// The library at `path`, loaded now or earlier; null with `error` set when it
// is missing, may not be trusted, not a loadable library or lacks one of the
// four exports.
const LoadedLibrary* loadLibrary(const std::u16string& path, std::u16string& error) {
  for (const auto& library : loadedLibraries) {
    // The pointer goes into the vector, so a later push_back or erase may invalidate it. Paths are
    // compared as exact text.
    if (library.path == path) return &library;
  }
  // Checked first so that an absent file gets its own message instead of a general loading error.
  if (!systemFileSystem().isOrdinaryFile(path)) {
    error = u"The component library " + path + u" does not exist";
    return nullptr;
  }
  std::u16string why;
  auto loaded = loadSharedLibrary(systemFileSystem(), path, LoadName::held, why);
  if (!loaded) {
    error = u"The component library " + path + u" " + why;
    return nullptr;
  }
  std::u16string missing;
  std::u16string notCode;
  const auto getClassObject = findExport(*loaded, "DllGetClassObject", missing, notCode);
  const auto canUnloadNow = findExport(*loaded, "DllCanUnloadNow", missing, notCode);
  // These two are looked up just to prove that this is a component library; the loader does not
  // call them, so the addresses are dropped.
  findExport(*loaded, "DllRegisterServer", missing, notCode);
  findExport(*loaded, "DllUnregisterServer", missing, notCode);
  // All four lookups run before this test, so one message can name all the absent exports.
  // Returning here destroys `loaded`, and the rejected library does not enter the list.
  if (!missing.empty()) {
    error = path + u" is not a component library: it does not export " + missing;
    return nullptr;
  }
  if (!notCode.empty()) {
    error = path + u" is not a component library: its exports " + notCode + u" are not functions";
    return nullptr;
  }
  loadedLibraries.push_back({path, std::move(*loaded), reinterpret_cast<abi::DllGetClassObjectFn>(getClassObject),
                             reinterpret_cast<abi::DllCanUnloadNowFn>(canUnloadNow)});
  return &loadedLibraries.back();
}

abi::HRESULT createFromLibrary(const LoadedLibrary& library, std::u16string_view progId,
                               const abi::GUID& classId, const abi::GUID& iid, void** out,
                               std::u16string& error) {
  abi::IClassFactory* factory = nullptr;
  abi::HRESULT result = library.getClassObject(&classId, &abi::IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory));
  // A success code with a null factory counts as a failure too, and is reported as E_FAIL.
  if (abi::failed(result) || factory == nullptr) {
    error = library.path + u" does not provide the class " + guidToU16(classId) + u" of " +
            std::u16string(progId) + u": " +
            (abi::failed(result) ? describeHresult(result) : u"DllGetClassObject returned no class factory");
    return abi::failed(result) ? result : abi::E_FAIL;
  }
  result = factory->CreateInstance(nullptr, &iid, out);
  // The factory is needed for one creation only. From here the new object itself must keep the
  // library from being unloaded.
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
    RegisteredClass registered;
    auto& files = systemFileSystem();
    const abi::HRESULT found =
        findClass(files, registrySearchPath(files, runningProgramDirectory()), progId, registered, error);
    if (abi::failed(found)) return found;
    // Taken after the registry lookup, which does not touch the list, and held until the object
    // exists.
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
  // Erasing an entry destroys its SharedLibrary, which unloads the code. The question must
  // therefore be asked while the entry is still whole.
  std::erase_if(loadedLibraries, [](const LoadedLibrary& library) {
    return library.canUnloadNow() == abi::S_OK;
  });
  return static_cast<int>(before - loadedLibraries.size());
}

}  // namespace kismo::hosting
