// Everything a component library says about its one creatable class: the
// identifiers, the names, the dual interface's property table and the type
// library's name and help text. The library's exports, its registration and
// its embedded type library are all made from one such description.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "hosting/component_abi.h"
#include "hosting/dispatch_table.h"

namespace kismo::hosting {

struct ComponentDescription {
  std::u16string_view progId;
  abi::GUID classId;
  std::u16string_view className;
  abi::GUID interfaceId;
  std::u16string_view interfaceName;
  std::span<const PropertyEntry> properties;
  abi::GUID libraryId;
  std::u16string_view libraryName;
  std::u16string_view helpText;
  std::uint16_t majorVersion;
  std::uint16_t minorVersion;
};

}  // namespace kismo::hosting
