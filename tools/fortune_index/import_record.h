// The record an import keeps in its destination (the hidden file
// ".kismo-imports"): for every database it wrote, the source folder it came
// from and the size and hash of the text and the index as written. A file
// whose contents no longer match is taken to be the user's own, and the
// import neither replaces nor removes it.
//
// The record is a text file: a first line "kismo-imports 2", then a line per
// database, "NAME<TAB>TEXT-SIZE<TAB>TEXT-HASH<TAB>INDEX-SIZE<TAB>INDEX-HASH
// <TAB>SOURCE" (sizes in decimal, hashes in 16 hexadecimal digits, both "-"
// where unknown; the source last, so that it may hold any byte but a line
// feed). A record of earlier versions has no first line and
// "NAME<TAB>SOURCE" lines: what those imports wrote is unknown.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kismo::fortune_index {

inline constexpr const char* kRecordName = ".kismo-imports";

// The size and a 64-bit hash of a file's contents.
struct Fingerprint {
  std::uint64_t size = 0;
  std::uint64_t hash = 0xcbf29ce484222325;  // FNV-1a's starting value: no bytes

  void add(std::string_view bytes);
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint fingerprintOf(std::string_view bytes);

struct ImportedDatabase {
  std::string source;
  // What the import wrote; nothing for a database imported by an earlier
  // version.
  std::optional<Fingerprint> text;
  std::optional<Fingerprint> index;
};

// By the database's name in the destination.
using ImportRecord = std::map<std::string, ImportedDatabase>;

// Whether `name` may stand for a file of the destination: not empty, not
// hidden (so neither "." nor ".." nor the record itself), no "/" and no
// control character. A record that names anything else is not obeyed.
bool isPlainName(std::string_view name);

// Reads a record; every line that is not understood, or names no plain
// name, is left out and described in `rejected`.
ImportRecord parseRecord(std::string_view text, std::vector<std::string>& rejected);

// The text of `record` in the current layout.
std::string formatRecord(const ImportRecord& record);

}  // namespace kismo::fortune_index
