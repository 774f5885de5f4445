/*
 * Makes fortune files and their indexes for tests within the test process. The text goes to disk
 * first; indexTextFile reads it back, has indexOf encode the index in memory and writes that to
 * the text's path with .dat added. The other functions alter finished files or compute expected
 * texts.
 */
#include "testing/fortune_database.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "common/text.h"
#include "tools/fortune_index/index_builder.h"
#include "tools/fortune_index/index_encoding.h"

namespace kismo::testing {

std::string makeDatabase(const TempDir& dir, std::string_view name, const std::vector<std::string>& fortunes,
                         DatabaseOptions options) {
  std::string text;
  for (const auto& fortune : fortunes) {
    text += fortune;
    text += '\n';
    text += options.delimiter;
    text += '\n';
  }
  const std::string path = dir.write(name, text);
  indexTextFile(path, options);
  return path;
}

std::string indexOf(std::string_view text, DatabaseOptions options) {
  fortune_index::IndexBuilder builder(options.delimiter);
  if (!builder.add(text)) throw std::runtime_error("a test text too large to index");
  auto index = builder.finish();
  // Added to the flags the builder has set, which stay as they are.
  if (options.rotated) index.flags |= fortune_index::kRotatedFlag;
  return fortune_index::encodeIndex(index);
}

void indexTextFile(const std::string& textPath, DatabaseOptions options) {
  const std::string index = indexOf(readFile(textPath), options);
  std::ofstream out(textPath + ".dat", std::ios::binary | std::ios::trunc);
  out.write(index.data(), static_cast<std::streamsize>(index.size()));
  // Flushing pushes out buffered bytes, so a failed open, write or flush is noticed here.
  if (!out.flush()) throw std::runtime_error("cannot write the index of " + textPath);
}

std::string netLong(std::int32_t value) {
  // Widened to 64 bits before negating, because -2147483648 has no positive 32-bit counterpart.
  // The value -2 has magnitude 2 and, with the top bit as its sign, gives the bytes 80 00 00 02.
  const std::uint32_t magnitude = value < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(value))
                                            : static_cast<std::uint32_t>(value);
  const std::uint32_t word = magnitude | (value < 0 ? 0x80000000u : 0u);
  return {static_cast<char>(word >> 24), static_cast<char>(word >> 16), static_cast<char>(word >> 8),
          static_cast<char>(word)};
}

void patchFile(const std::string& path, std::size_t offset, std::string_view bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file) throw std::runtime_error("cannot patch " + path);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::u16string normalised(std::string_view fortune) {
  std::u16string normal;
  for (const char16_t c : decodeText(fortune)) {
    if (c == u'\t') {
      normal += u"        ";
    } else {
      if (c == u'\n') normal += u'\r';
      normal += c;
    }
  }
  return normal;
}

CutFortune cutFortune(std::string_view text, std::size_t offset, char delimiter) {
  text.remove_prefix(std::min(offset, text.size()));
  // The braces make a two-character string; parentheses would mean ten copies of the delimiter. In
  // a file with the lines a, %, b, offset 0 gives a, delimited, while offset 4 gives b, which no
  // delimiter follows and which loses its line feed.
  const auto end = text.find(std::string{'\n', delimiter});
  CutFortune fortune{std::string(text.substr(0, end)), end != std::string_view::npos};
  if (!fortune.delimited && fortune.bytes.ends_with('\n')) fortune.bytes.pop_back();
  return fortune;
}

std::u16string u16(std::string_view utf8) { return decodeText(utf8); }

}  // namespace kismo::testing
