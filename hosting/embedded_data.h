// Data that travels inside a component library file, the way resources travel
// inside a library on other platforms: each block is UTF-8 INI text in an ELF
// section of its own, so tools read it from the file without loading the
// library (see component_file.h).
//
//   .kismo.typelib  the type library: [TypeLibrary], [Class], [Interface],
//                   then one [Property] section per property in slot order
//   .kismo.version  the version block: [VersionInfo] with FileVersion,
//                   ProductName, FileDescription and, for a library that
//                   registers itself, the entry OLESelfRegister
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "hosting/component_description.h"
#include "hosting/guid_text.h"

namespace kismo::hosting {

inline constexpr std::string_view kTypeLibrarySection = ".kismo.typelib";
inline constexpr std::string_view kVersionSection = ".kismo.version";

// The names used for property types in the type library.
constexpr std::string_view typeName(std::uint16_t vt) {
  switch (vt) {
    case abi::VT_I2: return "Integer";
    case abi::VT_I4: return "Long";
    case abi::VT_BSTR: return "String";
    case abi::VT_R8: return "Double";
    case abi::VT_BOOL: return "Boolean";
    default: return "Variant";
  }
}

constexpr std::string_view accessName(PropertyAccess access) {
  switch (access) {
    case PropertyAccess::Read: return "read";
    case PropertyAccess::Write: return "write";
    case PropertyAccess::ReadWrite: return "readwrite";
  }
  return "";
}

// Text built at compile time. (A vector rather than a string: constant
// evaluation of a growing std::string is unreliable with some compilers.)
class CompileTimeText {
 public:
  constexpr CompileTimeText& operator<<(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  constexpr CompileTimeText& operator<<(char c) {
    bytes_.push_back(c);
    return *this;
  }
  // UTF-8 of text from the Basic Multilingual Plane.
  constexpr CompileTimeText& operator<<(std::u16string_view text) {
    for (char16_t c : text) {
      if (c < 0x80) {
        bytes_.push_back(static_cast<char>(c));
      } else if (c < 0x800) {
        bytes_.push_back(static_cast<char>(0xC0 | (c >> 6)));
        bytes_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else {
        bytes_.push_back(static_cast<char>(0xE0 | (c >> 12)));
        bytes_.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        bytes_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    return *this;
  }
  constexpr CompileTimeText& operator<<(std::int64_t value) {
    if (value < 0) return *this << '-' << -value;
    if (value >= 10) *this << value / 10;
    return *this << static_cast<char>('0' + value % 10);
  }
  constexpr CompileTimeText& operator<<(const abi::GUID& id) {
    const auto text = guidChars(id);
    return *this << std::string_view(text.data(), text.size());
  }

  constexpr std::size_t size() const { return bytes_.size(); }
  constexpr char operator[](std::size_t i) const { return bytes_[i]; }

 private:
  std::vector<char> bytes_;
};

// The type library text of `component`.
constexpr CompileTimeText typeLibraryText(const ComponentDescription& component) {
  CompileTimeText text;
  text << "[TypeLibrary]\nId=" << component.libraryId << "\nName=" << component.libraryName
       << "\nHelpText=" << component.helpText << "\nVersion="
       << std::int64_t{component.majorVersion} << '.' << std::int64_t{component.minorVersion}
       << "\n[Class]\nId=" << component.classId << "\nName=" << component.className
       << "\nProgId=" << component.progId << "\nInterface=" << component.interfaceId
       << "\n[Interface]\nId=" << component.interfaceId << "\nName=" << component.interfaceName
       << "\nKind=dual\n";
  for (const PropertyEntry& property : component.properties) {
    text << "[Property]\nName=" << property.name << "\nDispId=" << std::int64_t{property.dispid}
         << "\nType=" << typeName(property.vt) << "\nAccess=" << accessName(property.access)
         << '\n';
  }
  return text;
}

constexpr CompileTimeText plainText(std::string_view text) {
  CompileTimeText result;
  result << text;
  return result;
}

// Compile-time text as a fixed array, ready to be placed in a section.
template <std::size_t Size>
constexpr std::array<char, Size> sectionBytes(const CompileTimeText& text) {
  std::array<char, Size> bytes{};
  for (std::size_t i = 0; i < Size && i < text.size(); ++i) bytes[i] = text[i];
  return bytes;
}

}  // namespace kismo::hosting

// Places compile-time text (a CompileTimeText expression) in an ELF section
// of the library being built. The section names must be literals here; they
// are the ones above.
#define KISMO_EMBED_SECTION(variable, sectionName, expression) \
  [[gnu::used, gnu::section(sectionName)]] constexpr auto variable = \
      ::kismo::hosting::sectionBytes<(expression).size()>(expression)

// Embeds the type library of a ComponentDescription.
#define KISMO_EMBED_TYPE_LIBRARY(description) \
  KISMO_EMBED_SECTION(kEmbeddedTypeLibrary, ".kismo.typelib", ::kismo::hosting::typeLibraryText(description))

// Embeds a version block given as INI text.
#define KISMO_EMBED_VERSION_BLOCK(text) \
  KISMO_EMBED_SECTION(kEmbeddedVersionBlock, ".kismo.version", ::kismo::hosting::plainText(text))
