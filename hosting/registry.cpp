/*
 * Stores and finds class registrations in an INI file whose sections refer to one another: a name
 * leads to a class identifier, and the class to its library and type library. A change takes the
 * file's lock, loads the whole document, edits its sections in memory and writes it back; loading
 * before locking could lose another writer's entries. A lookup takes no lock and reports failure
 * as a code with a message. Given several registries, it first picks the one that holds the name
 * and then answers from that one alone.
 */
#include "hosting/registry.h"

#include <algorithm>
#include <cstdlib>

#include "common/file_system.h"
#include "common/ini_document.h"
#include "common/installation.h"
#include "common/text.h"
#include "common/xdg_directories.h"
#include "hosting/guid_text.h"

namespace kismo::hosting {
namespace {

std::u16string progIdSection(std::u16string_view progId) { return u"ProgID:" + std::u16string(progId); }
std::u16string classSection(const abi::GUID& id) { return u"CLSID:" + guidToU16(id); }
std::u16string typeLibrarySection(const abi::GUID& id) { return u"TypeLib:" + guidToU16(id); }

// $KISMO_REGISTRY: a registry that stands in for all others when set.
const char* namedRegistry() {
  const char* path = std::getenv("KISMO_REGISTRY");
  // A variable that is set but empty counts as unset.
  return path != nullptr && *path != '\0' ? path : nullptr;
}

std::u16string unreadableRegistry(std::u16string_view registry) {
  return std::u16string(registry) + u": the registry exists but cannot be read";
}

// `why` (a reason after the file's name, as loadIniFile words it) without
// the name.
std::u16string reasonAlone(std::u16string why, std::u16string_view registry) {
  const std::u16string named = std::u16string(registry) + u": ";
  // Lets loadForUpdate name the file once: "/r.ini: larger than 16 MiB" is cut to "larger than 16
  // MiB". A reason without that prefix passes through unchanged.
  if (why.starts_with(named)) why.erase(0, named.size());
  return why;
}

// The registry as it stands: empty when the file does not exist yet, nothing
// when it exists but cannot be read.
std::optional<IniDocument> loadForUpdate(FileSystem& files, std::u16string_view registry,
                                         std::u16string& error) {
  // Missing and unreadable have to stay apart: a missing file gives an empty document to fill,
  // while an unreadable one gives nothing, so the caller stops before store() could replace its
  // contents.
  if (!files.exists(registry)) return IniDocument{};
  std::u16string why;
  auto document = loadIniFile(files, registry, why);
  if (!document) error = unreadableRegistry(registry) + u": " + reasonAlone(why, registry);
  return document;
}

bool store(FileSystem& files, const IniDocument& document, std::u16string_view registry,
           std::u16string& error) {
  std::u16string why;
  const auto file = files.openWrite(registry, WriteTarget::file, why);
  // Closing is part of the test, so a failure reported only at that point still fails the call.
  if (file && file->write(encodePath(document.toText())) && file->close()) return true;
  // Without a file the opening failed and `why` holds the cause; otherwise the file itself does.
  error = std::u16string(registry) + u": " + (file ? file->error() : why);
  return false;
}

// Holds the registry's lock, so that writers that read, change and replace
// it at the same time keep each other's entries.
std::unique_ptr<FileLock> lockForUpdate(FileSystem& files, std::u16string_view registry,
                                        std::u16string& error) {
  // Something other than an ordinary file, such as a folder, is refused before any lock is tried.
  // A missing registry passes, since registering may create it.
  if (files.exists(registry) && !files.isOrdinaryFile(registry)) {
    error = unreadableRegistry(registry);
    return nullptr;
  }
  // The caller must keep the returned lock in a variable until its store() has returned, not just
  // while it loads.
  auto lock = files.lockExclusive(registry, error);
  if (!lock) error = std::u16string(registry) + u": " + error;
  return lock;
}


// Removes every section called `name`; true when one was there.
bool removeSections(IniDocument& document, std::u16string_view name) {
  auto& sections = document.sections();
  const auto before = sections.size();
  // Every match goes, not just the first, so duplicates in a file edited by hand cannot outlive a
  // change. Case is ignored, as it is in lookups.
  std::erase_if(sections, [&](const IniSection& s) { return equalsIgnoringAsciiCase(s.name, name); });
  return sections.size() != before;
}

std::u16string notRegistered(std::u16string_view progId, std::u16string_view why) {
  return u"Class not registered: " + std::u16string(progId) + u" (" + std::u16string(why) + u")";
}

// A line break in a value would end its line and could start a section of
// its own.
bool fitsOnOneLine(const ClassRegistration& entry) {
  // These are all the string fields of ClassRegistration; a new one that is written to the file
  // has to be added here. The two identifiers are written through guidToU16 and need no check.
  for (const auto* value : {&entry.progId, &entry.libraryPath, &entry.typeLibraryName,
                            &entry.helpText, &entry.typeLibraryVersion}) {
    if (value->find_first_of(u"\r\n") != std::u16string::npos) return false;
  }
  return true;
}

// The class that `document`, the registry at `registry`, names `progId`.
abi::HRESULT classIn(const IniDocument& document, std::u16string_view registry,
                     std::u16string_view progId, RegisteredClass& found, std::u16string& error) {
  const auto classText = document.find(progIdSection(progId), u"CLSID");
  if (!classText) {
    error = notRegistered(progId, u"not in " + std::u16string(registry));
    return abi::REGDB_E_CLASSNOTREG;
  }
  const auto classId = parseGuid(*classText);
  if (!classId) {
    error = notRegistered(progId, u"malformed registry " + std::u16string(registry) +
                                      u": class identifier \"" + *classText + u"\"");
    return abi::REGDB_E_CLASSNOTREG;
  }
  // The section name is built again from the parsed identifier, so it does not depend on how the
  // CLSID value was spelled in the file.
  const auto library = document.find(classSection(*classId), u"InprocServer");
  // The test for empty has to come before front(). A relative path is refused because it would
  // mean a different file in each working directory.
  if (!library || library->empty() || library->front() != u'/') {
    error = notRegistered(progId, u"malformed registry " + std::u16string(registry) + u": class " +
                                      *classText + u" has no absolute library path");
    return abi::REGDB_E_CLASSNOTREG;
  }
  // `found` is filled only after both checks have passed, so a failure leaves the caller's value
  // as it was.
  found.classId = *classId;
  found.libraryPath = *library;
  const auto typeLibrary = document.find(classSection(*classId), u"TypeLib");
  // The type library is optional: a missing or malformed identifier leaves it empty and the lookup
  // still succeeds.
  found.typeLibraryId = typeLibrary ? parseGuid(*typeLibrary) : std::nullopt;
  return abi::S_OK;
}

// The first of `registries` that names `progId`, read once.
struct NamingRegistry {
  // Path and contents travel together, so that findClass answers from the same reading that
  // selected the file, even if a writer replaces it in between.
  std::u16string path;
  IniDocument document;
};

std::optional<NamingRegistry> firstNaming(FileSystem& files, const std::vector<std::u16string>& registries,
                                          std::u16string_view progId, std::u16string& error) {
  std::u16string places;
  for (const auto& registry : registries) {
    std::u16string why;
    auto document = loadIniFile(files, registry, why);
    // Having a CLSID entry is enough to be chosen, even a malformed one. The lookup then fails in
    // classIn and does not go on to a later registry.
    if (document && document->find(progIdSection(progId), u"CLSID")) {
      return NamingRegistry{registry, std::move(*document)};
    }
    // A registry that was read or does not exist is listed by its path, an unreadable one by its
    // reason, as in "not in /a.ini, /b.ini: larger than 16 MiB". An unreadable registry does not
    // end the search.
    places += (places.empty() ? u"" : u", ") + (document || !files.exists(registry) ? registry : why);
  }
  error = notRegistered(progId, u"not in " + places);
  return std::nullopt;
}

}  // namespace

std::u16string registryPath() {
  if (const char* path = namedRegistry()) return decodePath(path);
  return userDataDirectory() + u"/kismo/registry.ini";
}

std::vector<std::u16string> registrySearchPath(FileSystem& files, std::u16string_view programDirectory) {
  if (const char* path = namedRegistry()) return {decodePath(path)};
  const auto installed = installationRegistryPath(files, programDirectory);
  if (installationOf(files, programDirectory)) return {registryPath(), installed};
  return {installed, registryPath()};
}

std::optional<std::u16string> registryNaming(FileSystem& files,
                                             const std::vector<std::u16string>& registries,
                                             std::u16string_view progId, std::u16string& error) {
  auto naming = firstNaming(files, registries, progId, error);
  if (!naming) return std::nullopt;
  return std::move(naming->path);
}

bool registerClass(FileSystem& files, std::u16string_view registry,
                   const ClassRegistration& entry, std::u16string& error) {
  // Checked before the file system is touched, so a refused entry creates neither folder nor file.
  if (!fitsOnOneLine(entry)) {
    error = u"Cannot register " + entry.progId + u": a name or path holds a line break";
    return false;
  }
  const auto slash = registry.rfind(u'/');
  std::u16string ignored;  // a folder that cannot be made shows when the registry is locked
  // For /data/kismo/registry.ini this makes /data/kismo. A path without a slash, or with its only
  // slash at the front, has no folder to make.
  if (slash != 0 && slash != registry.npos) files.createFolders(registry.substr(0, slash), ignored);
  const auto lock = lockForUpdate(files, registry, error);
  if (!lock) return false;
  auto document = loadForUpdate(files, registry, error);
  if (!document) return false;
  const auto classId = guidToU16(entry.classId);
  const auto typeLibraryId = guidToU16(entry.typeLibraryId);
  // The three sections are removed by separate keys, because an earlier registration may share
  // just one of them. If the name belonged to another class, that class loses its name section but
  // keeps its CLSID section.
  removeSections(*document, progIdSection(entry.progId));
  removeSections(*document, classSection(entry.classId));
  removeSections(*document, typeLibrarySection(entry.typeLibraryId));
  auto& sections = document->sections();
  // New sections go to the end, so the sections of others keep their order and a repeated
  // registration moves its own behind them.
  sections.push_back({progIdSection(entry.progId), {{u"CLSID", classId}}});
  sections.push_back({classSection(entry.classId),
                      {{u"ProgID", entry.progId},
                       {u"InprocServer", entry.libraryPath},
                       {u"TypeLib", typeLibraryId}}});
  sections.push_back({typeLibrarySection(entry.typeLibraryId),
                      {{u"Name", entry.typeLibraryName},
                       {u"HelpText", entry.helpText},
                       {u"Version", entry.typeLibraryVersion},
                       {u"File", entry.libraryPath}}});
  return store(files, *document, registry, error);
}

bool unregisterClass(FileSystem& files, std::u16string_view registry,
                     const ClassRegistration& entry, std::u16string& error) {
  // Returning before the lock is taken leaves no trace of a registry that was never there.
  if (!files.exists(registry)) return true;
  const auto lock = lockForUpdate(files, registry, error);
  if (!lock) return false;
  auto document = loadForUpdate(files, registry, error);
  if (!document) return false;
  const auto progId = progIdSection(entry.progId);
  const auto namedClass = document->find(progId, u"CLSID");
  bool changed = false;
  // A malformed CLSID value parses to nothing, which equals no identifier, so the name then stays.
  // It also stays when a later class has taken it over.
  if (namedClass && parseGuid(*namedClass) == entry.classId) changed |= removeSections(*document, progId);
  changed |= removeSections(*document, classSection(entry.classId));
  changed |= removeSections(*document, typeLibrarySection(entry.typeLibraryId));
  // When nothing matched, the file is not rewritten and keeps its exact bytes.
  return !changed || store(files, *document, registry, error);
}

abi::HRESULT findClass(FileSystem& files, std::u16string_view registry,
                       std::u16string_view progId, RegisteredClass& found, std::u16string& error) {
  std::u16string why;
  const auto document = loadIniFile(files, registry, why);
  if (!document) {
    // A missing file ends up here too; unlike in the search over several registries, it is
    // reported as not readable.
    error = notRegistered(progId, u"no readable registry: " + why);
    return abi::REGDB_E_CLASSNOTREG;
  }
  return classIn(*document, registry, progId, found, error);
}

abi::HRESULT findClass(FileSystem& files, const std::vector<std::u16string>& registries,
                       std::u16string_view progId, RegisteredClass& found, std::u16string& error) {
  const auto naming = firstNaming(files, registries, progId, error);
  if (!naming) return abi::REGDB_E_CLASSNOTREG;
  return classIn(naming->document, naming->path, progId, found, error);
}

std::optional<std::u16string> findTypeLibraryFile(FileSystem& files, std::u16string_view registry,
                                                  const abi::GUID& typeLibraryId) {
  const auto document = loadIniFile(files, registry);
  // There is no error text here: an unreadable registry looks the same to the caller as a type
  // library that is not registered.
  if (!document) return std::nullopt;
  return document->find(typeLibrarySection(typeLibraryId), u"File");
}

}  // namespace kismo::hosting
