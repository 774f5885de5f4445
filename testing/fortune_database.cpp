#include "testing/fortune_database.h"

#include <algorithm>
#include <climits>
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
  writeIndexBeside(path, options);
  return path;
}

std::string indexOf(std::string_view text, DatabaseOptions options) {
  fortune_index::IndexBuilder builder(options.delimiter);
  if (!builder.add(text)) throw std::runtime_error("a test text too large to index");
  auto index = builder.finish();
  if (options.rotated) index.flags |= fortune_index::kRotatedFlag;
  return fortune_index::encodeIndex(index);
}

void writeIndexBeside(const std::string& textPath, DatabaseOptions options) {
  const std::string index = indexOf(readFile(textPath), options);
  std::ofstream out(textPath + ".dat", std::ios::binary | std::ios::trunc);
  out.write(index.data(), static_cast<std::streamsize>(index.size()));
  if (!out.flush()) throw std::runtime_error("cannot write the index of " + textPath);
}

std::string netLong(std::int32_t value) {
  // -2147483648 stands for the bare sign bit, 80 00 00 00, which reads as minus zero.
  std::string word;
  index_layout::appendWord(word, value == INT32_MIN ? index_layout::kSignBit
                                                    : index_layout::wordOfSignAndMagnitude(value));
  return word;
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
  const auto end = text.find(std::string{'\n', delimiter});
  CutFortune fortune{std::string(text.substr(0, end)), end != std::string_view::npos};
  if (!fortune.delimited && fortune.bytes.ends_with('\n')) fortune.bytes.pop_back();
  return fortune;
}

std::u16string u16(std::string_view utf8) { return decodeText(utf8); }

}  // namespace kismo::testing
