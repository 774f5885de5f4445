// Fuzzes the INI reader with any file bytes. What it reads must follow the
// rules: no key holds "=", no name or key carries blanks at its ends, no
// value spans lines, and writing the document out and reading it back gives
// the same sections, keys and values. Integers read as the profile reader
// reads them, saturating instead of wrapping.
#include <cstdint>
#include <limits>
#include <string>

#include "common/ini_document.h"
#include "common/text.h"
#include "testing/fuzz_check.h"

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

bool trimmed(const std::u16string& text) {
  return text.empty() || (!isBlank(text.front()) && !isBlank(text.back()));
}

bool sameDocument(const kismo::IniDocument& a, const kismo::IniDocument& b) {
  const auto& left = a.sections();
  const auto& right = b.sections();
  if (left.size() != right.size()) return false;
  for (std::size_t s = 0; s < left.size(); ++s) {
    if (left[s].name != right[s].name || left[s].entries.size() != right[s].entries.size()) return false;
    for (std::size_t e = 0; e < left[s].entries.size(); ++e) {
      if (left[s].entries[e].key != right[s].entries[e].key) return false;
      if (left[s].entries[e].value != right[s].entries[e].value) return false;
    }
  }
  return true;
}

// The integer the plain way: blanks, a sign, digits, clamped to 64 bits.
std::int64_t expectedInteger(const std::u16string& text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  __int128 magnitude = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    magnitude = std::min<__int128>(magnitude * 10 + (text[i] - u'0'), kMax);
  }
  return static_cast<std::int64_t>(negative ? -magnitude : magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = kismo::decodeText(std::string(reinterpret_cast<const char*>(data), size));
  const auto document = kismo::IniDocument::parse(text);
  for (const auto& section : document.sections()) {
    FUZZ_CHECK(trimmed(section.name));
    FUZZ_CHECK(section.name.find(u'\n') == std::u16string::npos);
    FUZZ_CHECK(section.name.find(u']') == std::u16string::npos);
    for (const auto& entry : section.entries) {
      FUZZ_CHECK(trimmed(entry.key));
      FUZZ_CHECK(entry.key.find(u'=') == std::u16string::npos);
      FUZZ_CHECK(entry.key.empty() || entry.key.front() != u';');
      FUZZ_CHECK(entry.value.find(u'\n') == std::u16string::npos);
      FUZZ_CHECK(kismo::parseIniInteger(entry.value) == expectedInteger(entry.value));
    }
  }
  FUZZ_CHECK(sameDocument(kismo::IniDocument::parse(document.toText()), document));
  FUZZ_CHECK(kismo::parseIniInteger(text) == expectedInteger(text));
  return 0;
}
