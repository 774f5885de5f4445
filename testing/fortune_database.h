// Fortune databases for tests, indexed in process by fortune-index's own
// index builder in the layout version the server reads. The builder's
// output is held byte for byte to strfile's by fortune-index's own tests.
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
// delimiter line, indexes it and returns the text file's path.
std::string makeDatabase(const TempDir& dir, std::string_view name, const std::vector<std::string>& fortunes,
                         DatabaseOptions options = {});

// The index of a fortune text, as fortune-index writes it.
std::string indexOf(std::string_view text, DatabaseOptions options = {});

// Writes the index of an existing text file beside it, as TEXT.dat.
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

// The bytes of the fortune that starts at `offset` of a text file, cut the
// plain way: up to the first line feed followed by the delimiter or, when
// none follows, to the end of the file without its last line feed.
struct CutFortune {
  std::string bytes;
  bool delimited = false;  // a delimiter line ended it
};
CutFortune cutFortune(std::string_view text, std::size_t offset, char delimiter);

std::u16string u16(std::string_view utf8);

}  // namespace kismo::testing
