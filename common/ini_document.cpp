/*
 * Turns INI text into sections of entries, kept in file order with duplicates, and back into text.
 * Loading reads the bytes, drops a byte-order mark, decodes the rest and hands it to parse, which
 * feeds parseLine one line at a time. Duplicates are settled only in find, which stops at the
 * first match. Writing uses the reader's own trimming and unquoting to decide on quotes, so a
 * change to either rule reaches both directions.
 */
#include "common/ini_document.h"

#include <limits>

#include "common/file_system.h"
#include "common/text.h"

namespace kismo {
namespace {

// The carriage return counts as a blank, so trimming also removes it from lines that end in CR LF.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

std::u16string_view trimBlanks(std::u16string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }

// Takes off one pair at most. The size test keeps a value that is a single quote character from
// matching itself as both ends.
std::u16string_view unquote(std::u16string_view value) {
  if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// A value that reading would change (blanks at its ends, or a pair of
// quotes around it) is written inside a pair of double quotes, which the
// reader takes off again.
std::u16string quotedIfNeeded(std::u16string_view value) {
  // For example 'a' would be read back as a, so it is written as "'a'", while a b needs no quotes.
  if (unquote(trimBlanks(value)) == value) return std::u16string(value);
  return u"\"" + std::u16string(value) + u"\"";
}

void parseLine(std::u16string_view line, std::vector<IniSection>& sections) {
  line = trimBlanks(line);
  if (line.empty() || line.front() == u';') return;
  if (line.front() == u'[') {
    const auto close = line.find(u']');
    // A heading without "]" opens no section, so the entries after it join the section before it.
    if (close == std::u16string_view::npos) return;
    sections.push_back({std::u16string(trimBlanks(line.substr(1, close - 1))), {}});
    return;
  }
  // The first "=" splits the line: a=b=c gives the key a and the value b=c.
  const auto equals = line.find(u'=');
  if (equals == std::u16string_view::npos || sections.empty()) return;
  sections.back().entries.push_back(
      {std::u16string(trimBlanks(line.substr(0, equals))),
       std::u16string(unquote(trimBlanks(line.substr(equals + 1))))});
}

}  // namespace

IniDocument IniDocument::parse(std::u16string_view text) {
  IniDocument document;
  while (!text.empty()) {
    const auto end = text.find(u'\n');
    parseLine(text.substr(0, end), document.sections_);
    // The last line may lack a newline. Without this stop, npos + 1 would wrap to 0, nothing would
    // be removed and the loop would not end.
    if (end == std::u16string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return document;
}

std::optional<std::u16string> IniDocument::find(std::u16string_view section,
                                                std::u16string_view key) const {
  for (const auto& candidate : sections_) {
    if (!equalsIgnoringAsciiCase(candidate.name, section)) continue;
    for (const auto& entry : candidate.entries) {
      if (equalsIgnoringAsciiCase(entry.key, key)) return entry.value;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::u16string IniDocument::toText() const {
  std::u16string text;
  for (const auto& section : sections_) {
    text += u"[" + section.name + u"]\n";
    for (const auto& entry : section.entries) {
      text += entry.key + u"=" + quotedIfNeeded(entry.value) + u"\n";
    }
  }
  return text;
}

std::optional<IniDocument> loadIniFile(FileSystem& files, std::u16string_view path) {
  std::u16string ignored;
  return loadIniFile(files, path, ignored);
}

std::optional<IniDocument> loadIniFile(FileSystem& files, std::u16string_view path, std::u16string& error) {
  auto bytes = files.readWholeFile(path, error);
  if (!bytes) return std::nullopt;
  // Editors that save UTF-8 may start the file with a byte-order mark.
  std::string_view text = *bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return IniDocument::parse(decodePath(text));
}

std::int64_t parseIniInteger(std::u16string_view text) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const int digit = text[i] - u'0';
    // Tests before multiplying, so the sum cannot overflow. After 922337203685477580 a digit 7
    // still fits and gives exactly kMax, while for an 8 the bound is 922337203685477579 and the
    // result becomes kMax. Further digits leave it there.
    magnitude = magnitude > (kMax - digit) / 10 ? kMax : magnitude * 10 + digit;
  }
  // The magnitude is at most kMax, so negating it cannot overflow; the lowest result is -kMax.
  return negative ? -magnitude : magnitude;
}

}  // namespace kismo
