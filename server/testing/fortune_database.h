// Fortune databases for tests, made by the strfile tool of the system's
// fortune package and set to the index layout version the server reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testing/temp_dir.h"

namespace kismo::testing {

struct DatabaseOptions {
  char delimiter = '%';
  bool rotated = false;  // marks the index as rotated; the text is written as given
};

// Writes `fortunes` to the text file `name` in `dir`, each followed by a
// delimiter line, indexes it with strfile and returns the text file's path.
std::string makeDatabase(const TempDir& dir, std::string_view name, const std::vector<std::string>& fortunes,
                         DatabaseOptions options = {});

// Runs strfile on an existing text file, then sets its index's version to 1.
void indexTextFile(const std::string& textPath, DatabaseOptions options = {});

// An index-file number: four bytes, sign and magnitude, most significant first.
std::string netLong(std::int32_t value);

// Overwrites bytes of an existing file from `offset` on.
void patchFile(const std::string& path, std::size_t offset, std::string_view bytes);

// The header fields at their offsets in an index file.
inline constexpr std::size_t kVersionAt = 0;
inline constexpr std::size_t kNumStrAt = 4;
inline constexpr std::size_t kLongLenAt = 8;
inline constexpr std::size_t kShortLenAt = 12;
inline constexpr std::size_t kFlagsAt = 16;
inline constexpr std::size_t kDelimAt = 20;
inline constexpr std::size_t kTableAt = 24;

// The normal form of a fortune's text: tabs as eight spaces, line feeds as
// CR LF, decoded to UTF-16.
std::u16string normalised(std::string_view fortune);

std::u16string u16(std::string_view utf8);

}  // namespace kismo::testing
