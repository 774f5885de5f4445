// A component's type library as tools read it back from the library file:
// the library's identity, its class and the dual interface's properties in
// slot order. See embedded_data.h for the text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosting/component_abi.h"
#include "hosting/dispatch_table.h"

namespace kismo {
class FileSystem;
}

namespace kismo::hosting {

struct PropertyInfo {
  std::u16string name;
  std::int32_t dispid = 0;
  std::uint16_t vt = abi::VT_EMPTY;
  PropertyAccess access = PropertyAccess::Read;
};

struct TypeLibrary {
  abi::GUID id{};
  std::u16string name;
  std::u16string helpText;
  std::u16string version;
  abi::GUID classId{};
  std::u16string className;
  std::u16string progId;
  abi::GUID interfaceId{};
  std::u16string interfaceName;
  std::vector<PropertyInfo> properties;

  // The property called `name`, matched without regard to case.
  const PropertyInfo* findProperty(std::u16string_view name) const;
};

// Reads the text form; nothing, with `error` set, when an identifier, a type
// or an access is missing or unreadable.
std::optional<TypeLibrary> parseTypeLibrary(std::u16string_view text, std::u16string& error);

// The type library embedded in the library file at `path`.
std::optional<TypeLibrary> readTypeLibrary(FileSystem& files, std::u16string_view path,
                                           std::u16string& error);

// The type library registered for the class of `progId`, read from its
// file; nothing, with `error` set, when any link of the chain is missing.
std::optional<TypeLibrary> readRegisteredTypeLibrary(FileSystem& files, std::u16string_view registry,
                                                     std::u16string_view progId,
                                                     std::u16string& error);

// True when the library file at `path` carries a version block with the
// entry OLESelfRegister; otherwise false with `error` saying what is missing.
bool isSelfRegistering(FileSystem& files, std::u16string_view path, std::u16string& error);

}  // namespace kismo::hosting
