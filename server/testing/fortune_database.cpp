/*
 * Sets up fortune databases on disk for tests and works out plain expected values. makeDatabase
 * writes the text before the index, because writeIndexBeside reads the text back from the file and
 * puts the index at the same path with .dat added. patchFile can then change chosen bytes of a
 * finished file, and netLong encodes numbers for it.
 */
#include "server/testing/fortune_database.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/file_system.h"
#include "common/text.h"
#include "tools/fortune_index/index_file.h"

namespace kismo::testing {

std::string makeDatabase(const TempDir& dir, std::string_view name, const std::vector<std::string>& fortunes,
                         DatabaseOptions options) {
  // With % as the delimiter, the fortunes a and b become the lines a, %, b, %, so the last one is
  // delimited too.
  std::string text;
  for (const auto& fortune : fortunes) {
    text += fortune;
    text += '\n';
    text += options.delimiter;
    text += '\n';
  }
  const std::string path = dir.write(name, text);
  writeIndexBeside(path, options);
  return path;
}

void writeIndexBeside(const std::string& textPath, DatabaseOptions options) {
  // The builder takes any text, so that tests may index empty or odd ones.
  fortune_index::IndexBuilder builder(options.delimiter);
  builder.add(readFile(textPath));
  auto index = builder.finish();
  // The assignment replaces the whole flags field, so an index that is not rotated gets 0.
  index.flags = options.rotated ? index_layout::kRotatedFlag : 0;
  std::string error;
  if (!fortune_index::writeIndexFile(systemFileSystem(), index, textPath + ".dat", error)) {
    throw std::runtime_error(error);
  }
}

std::string netLong(std::int32_t value) {
  std::string bytes;
  index_layout::appendWord(bytes, index_layout::wordOfSignAndMagnitude(value));
  return bytes;
}

void patchFile(const std::string& path, std::size_t offset, std::string_view bytes) {
  // Asking for in as well as out keeps the existing bytes; out alone would empty the file.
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
  // An offset past the end leaves an empty text, since remove_prefix must not be given more than
  // the size.
  text.remove_prefix(std::min(offset, text.size()));
  const auto end = text.find(std::string{'\n', delimiter});
  CutFortune fortune{std::string(text.substr(0, end)), end != std::string_view::npos};
  if (!fortune.delimited && fortune.bytes.ends_with('\n')) fortune.bytes.pop_back();
  return fortune;
}

std::u16string u16(std::string_view utf8) { return decodeText(utf8); }

}  // namespace kismo::testing
