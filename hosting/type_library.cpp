/*
 * Reads what a component library carries in its ELF sections, without loading the library: the
 * type library text and the version block. Both are INI documents; the first is parsed into a
 * TypeLibrary, the second is only asked for one key. A type library can be reached by file path
 * or, through the registry, by ProgID, and both routes end in the same parser. Failures come back
 * as an empty result or false, with the reason in the error argument.
 */
#include "hosting/type_library.h"

#include "common/ini_document.h"
#include "common/text.h"
#include "hosting/elf_section_reader.h"
#include "hosting/embedded_data.h"
#include "hosting/guid_text.h"
#include "hosting/registry.h"

namespace kismo::hosting {
namespace {

// Searches typeName's own output, so reading and writing share one spelling. The match is exact,
// including case, and a type missing from this list makes its property unreadable.
std::optional<std::uint16_t> typeFromName(std::u16string_view name) {
  for (std::uint16_t vt : {abi::VT_I2, abi::VT_I4, abi::VT_BSTR, abi::VT_R8, abi::VT_BOOL}) {
    if (asciiToU16(typeName(vt)) == name) return vt;
  }
  return std::nullopt;
}

std::optional<PropertyAccess> accessFromName(std::u16string_view name) {
  for (auto access : {PropertyAccess::Read, PropertyAccess::Write, PropertyAccess::ReadWrite}) {
    if (asciiToU16(accessName(access)) == name) return access;
  }
  return std::nullopt;
}

// The first matching entry wins when a key is repeated. A missing key and an empty value look the
// same to the caller.
std::u16string valueOf(const IniSection& section, std::u16string_view key) {
  for (const auto& entry : section.entries) {
    if (equalsIgnoringAsciiCase(entry.key, key)) return entry.value;
  }
  return {};
}

std::optional<PropertyInfo> parseProperty(const IniSection& section) {
  PropertyInfo property;
  property.name = valueOf(section, u"Name");
  const auto dispid = valueOf(section, u"DispId");
  const auto vt = typeFromName(valueOf(section, u"Type"));
  const auto access = accessFromName(valueOf(section, u"Access"));
  // All four entries are required. One bad property makes parseTypeLibrary reject the whole
  // library, rather than offer a client an incomplete interface.
  if (property.name.empty() || dispid.empty() || !vt || !access) return std::nullopt;
  property.dispid = static_cast<std::int32_t>(parseIniInteger(dispid));
  property.vt = *vt;
  property.access = *access;
  return property;
}

}  // namespace

// The result points into properties, so it lasts only until that vector changes or the library
// goes away. Case is ignored: "LLIMIT" finds "lLimit".
const PropertyInfo* TypeLibrary::findProperty(std::u16string_view wanted) const {
  for (const auto& property : properties) {
    if (equalsIgnoringAsciiCase(property.name, wanted)) return &property;
  }
  return nullptr;
}

std::optional<TypeLibrary> parseTypeLibrary(std::u16string_view text, std::u16string& error) {
  const auto document = IniDocument::parse(text);
  auto field = [&](std::u16string_view section, std::u16string_view key) {
    // An absent field reads as empty text. For the three identifiers that must then get through
    // parseGuid; names, help text and version are taken as they are, even when empty.
    return document.find(section, key).value_or(std::u16string());
  };
  TypeLibrary library;
  const auto id = parseGuid(field(u"TypeLibrary", u"Id"));
  const auto classId = parseGuid(field(u"Class", u"Id"));
  const auto interfaceId = parseGuid(field(u"Interface", u"Id"));
  if (!id || !classId || !interfaceId) {
    error = u"type library without valid identifiers";
    return std::nullopt;
  }
  library.id = *id;
  library.name = field(u"TypeLibrary", u"Name");
  library.helpText = field(u"TypeLibrary", u"HelpText");
  library.version = field(u"TypeLibrary", u"Version");
  library.classId = *classId;
  library.className = field(u"Class", u"Name");
  library.progId = field(u"Class", u"ProgId");
  library.interfaceId = *interfaceId;
  library.interfaceName = field(u"Interface", u"Name");
  // Property sections all bear the same name, so find cannot tell them apart and the sections are
  // walked instead. Their order in the text becomes the order of properties.
  for (const auto& section : document.sections()) {
    if (!equalsIgnoringAsciiCase(section.name, u"Property")) continue;
    auto property = parseProperty(section);
    if (!property) {
      error = u"type library with an unreadable property";
      return std::nullopt;
    }
    library.properties.push_back(std::move(*property));
  }
  return library;
}

std::optional<TypeLibrary> readTypeLibrary(FileSystem& files, std::u16string_view path,
                                           std::u16string& error) {
  const auto bytes = readElfSection(files, path, kTypeLibrarySection, error);
  if (!bytes) return std::nullopt;
  auto library = parseTypeLibrary(decodeText(*bytes), error);
  // The parser knows only the text, so the path is put in front here. An error from readElfSection
  // is passed on unchanged.
  if (!library) error = std::u16string(path) + u": " + error;
  return library;
}

std::optional<TypeLibrary> readRegisteredTypeLibrary(FileSystem& files, std::u16string_view registry,
                                                     std::u16string_view progId,
                                                     std::u16string& error) {
  RegisteredClass registered;
  if (abi::failed(findClass(files, registry, progId, registered, error))) return std::nullopt;
  // A class registered without a type library id and an id that leads to no file end in the same
  // message below.
  const auto file = registered.typeLibraryId
                        ? findTypeLibraryFile(files, registry, *registered.typeLibraryId)
                        : std::nullopt;
  if (!file) {
    error = u"No type library is registered for " + std::u16string(progId);
    return std::nullopt;
  }
  return readTypeLibrary(files, *file, error);
}

bool isSelfRegistering(FileSystem& files, std::u16string_view path, std::u16string& error) {
  const auto bytes = readElfSection(files, path, kVersionSection, error);
  if (!bytes) return false;
  // Only the presence of the key counts; its value is not looked at. On success error is not
  // written here, so callers should go by the return value.
  if (IniDocument::parse(decodeText(*bytes)).find(u"VersionInfo", u"OLESelfRegister")) return true;
  error = std::u16string(path) + u": the version block has no OLESelfRegister entry";
  return false;
}

}  // namespace kismo::hosting
