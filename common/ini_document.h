// The INI reader shared by the display program's settings and the component
// registry.
//
// Rules: sections and keys match without regard to ASCII case; the first
// matching section and, in it, the first matching key win; blanks around keys
// and values are dropped; a value wrapped in a pair of matching single or
// double quotes loses them; a line whose first non-blank character is ";" is a
// comment, while a ";" later in a line belongs to the value; lines without "="
// and lines before the first section are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kismo {

class FileSystem;

struct IniEntry {
  std::u16string key;
  std::u16string value;
};

struct IniSection {
  std::u16string name;
  std::vector<IniEntry> entries;
};

class IniDocument {
 public:
  static IniDocument parse(std::u16string_view text);

  // The value of `key` in the first section named `section`, or nothing when
  // the section or the key is missing.
  std::optional<std::u16string> find(std::u16string_view section,
                                     std::u16string_view key) const;

  std::vector<IniSection>& sections() { return sections_; }
  const std::vector<IniSection>& sections() const { return sections_; }

  // The document as INI text with LF line ends; parse(toText()) gives the
  // same sections and entries back.
  std::u16string toText() const;

 private:
  std::vector<IniSection> sections_;
};

// Reads an INI file as UTF-8, skipping a byte-order mark at its start. Its
// values may be paths, so bytes that are not UTF-8 are kept as path escapes
// (decodePath); a value meant as text reads them as Windows-1252 characters
// through textOfPathBytes. Nothing when the file is missing, not an ordinary
// file, unreadable or larger than kWholeFileLimit (16 MiB), with `error`
// naming the file and saying which.
std::optional<IniDocument> loadIniFile(FileSystem& files, std::u16string_view path, std::u16string& error);
std::optional<IniDocument> loadIniFile(FileSystem& files, std::u16string_view path);

// Reads an integer the way the profile reader does: optional blanks, an
// optional sign, then decimal digits up to the first other character; no
// digits give 0. Values beyond the 64-bit range saturate.
std::int64_t parseIniInteger(std::u16string_view text);

}  // namespace kismo
