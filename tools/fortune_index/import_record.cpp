/*
 * Converts an import record between its text and a map, and computes the fingerprints stored in
 * it. parseRecord settles the layout from the first line, then gives each line to currentLine or
 * earlierLine, which cut fields off its front in order; a bad line is reported and the others
 * still count. formatRecord writes the current layout alone, with "-" for the fingerprints an
 * earlier record lacks.
 */
#include "tools/fortune_index/import_record.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace kismo::fortune_index {
namespace {

constexpr std::string_view kFirstLine = "kismo-imports 2";

// Splits off the text up to the next tab; nothing when there is none.
std::optional<std::string_view> nextField(std::string_view& line) {
  // The caller's view is moved past the tab, so calls in a row yield successive fields; without a
  // tab it stays as it was.
  const auto tab = line.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  const auto field = line.substr(0, tab);
  line.remove_prefix(tab + 1);
  return field;
}

std::optional<std::uint64_t> number(std::optional<std::string_view> field, int base) {
  if (!field || field->empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, status] = std::from_chars(field->data(), field->data() + field->size(), value, base);
  // from_chars stops at the first byte that is no digit, so the end is checked too: "12x" is
  // refused, as is a value beyond 64 bits.
  if (status != std::errc() || end != field->data() + field->size()) return std::nullopt;
  return value;
}

// A fingerprint's two fields, "-" and "-" when it is unknown. Nothing when
// they cannot be read.
std::optional<std::optional<Fingerprint>> fingerprintField(std::string_view& line) {
  // Both fields are taken before either is judged. A "-" beside a real number fails as a number,
  // so half a fingerprint is refused.
  const auto sizeField = nextField(line);
  const auto hashField = nextField(line);
  if (sizeField == "-" && hashField == "-") return std::optional<Fingerprint>();
  const auto size = number(sizeField, 10);
  const auto hash = number(hashField, 16);
  if (!size || !hash) return std::nullopt;
  return Fingerprint{*size, *hash};
}

std::string describe(const std::optional<Fingerprint>& print) {
  if (!print) return "-\t-";
  char hash[17];
  // Padding keeps small hashes at 16 digits; the 17th byte holds the final NUL.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(print->hash));
  return std::to_string(print->size) + "\t" + hash;
}

// One line of a current record: the name, two fingerprints, the source.
std::optional<std::pair<std::string, ImportedDatabase>> currentLine(std::string_view line) {
  const auto name = nextField(line);
  if (!name) return std::nullopt;
  auto text = fingerprintField(line);
  auto index = fingerprintField(line);
  // What is left after the fifth tab is the source, tabs of its own included.
  if (!text || !index || line.empty()) return std::nullopt;
  return std::pair{std::string(*name), ImportedDatabase{std::string(line), *text, *index}};
}

std::optional<std::pair<std::string, ImportedDatabase>> earlierLine(std::string_view line) {
  const auto name = nextField(line);
  if (!name || line.empty()) return std::nullopt;
  return std::pair{std::string(*name), ImportedDatabase{std::string(line), std::nullopt, std::nullopt}};
}

}  // namespace

void Fingerprint::add(std::string_view bytes) {
  size += bytes.size();
  for (const char byte : bytes) {
    // The cast keeps a byte above 127 from being sign-extended into the upper bits where char is
    // signed.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3;
  }
}

Fingerprint fingerprintOf(std::string_view bytes) {
  Fingerprint print;
  print.add(bytes);
  return print;
}

bool isPlainName(std::string_view name) {
  // The cast matters for UTF-8 names: as signed chars their bytes would be negative and count as
  // below 32.
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

ImportRecord parseRecord(std::string_view text, std::vector<std::string>& rejected) {
  // The header must fill its line, so "kismo-imports 20" does not pass for it.
  const bool current = text.starts_with(kFirstLine) &&
                       (text.size() == kFirstLine.size() || text[kFirstLine.size()] == '\n');
  if (current) text.remove_prefix(std::min(text.size(), kFirstLine.size() + 1));
  ImportRecord record;
  for (int number = current ? 2 : 1; !text.empty(); ++number) {
    // Without a final line feed, find gives npos; both min calls then keep the last line within
    // the text.
    const auto end = std::min(text.find('\n'), text.size());
    const auto line = text.substr(0, end);
    text.remove_prefix(std::min(text.size(), end + 1));
    const auto entry = current ? currentLine(line) : earlierLine(line);
    if (!entry) {
      rejected.push_back("line " + std::to_string(number) + " is not understood");
    } else if (!isPlainName(entry->first)) {
      rejected.push_back("line " + std::to_string(number) + " names \"" + entry->first +
                         "\", which is not a plain file name");
    } else {
      // When a name occurs twice, the later line wins.
      record[entry->first] = entry->second;
    }
  }
  return record;
}

std::string formatRecord(const ImportRecord& record) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const auto& [name, database] : record) {
    text += name + "\t" + describe(*database.text) + "\t" + describe(*database.index) + "\t" + database.source + "\n";
  }
  return text;
}

}  // namespace kismo::fortune_index
