#include "common/text.h"

#include <algorithm>
#include <array>

namespace kismo {
namespace {

// Windows-1252 characters for the bytes 0x80 to 0x9F. The five bytes the code
// page leaves undefined map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t windows1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kWindows1252High[byte - 0x80];
  return byte;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0 when the
// first byte does not begin one. Overlong forms, surrogates and values above
// U+10FFFF are invalid.
std::size_t validSequenceLength(std::string_view bytes, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!isContinuation(next)) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

void appendUtf16(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
    return;
  }
  codePoint -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - 32 : c; }

// The escape of a byte outside a valid UTF-8 sequence in a path.
constexpr char16_t kByteEscape = 0xDC00;

bool isByteEscape(char16_t c) { return c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF; }

// Decodes UTF-8, giving each byte outside a valid sequence to `stray`.
template <typename Stray>
std::u16string decodeUtf8(std::string_view bytes, Stray stray) {
  std::u16string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t codePoint = 0;
    std::size_t length = validSequenceLength(bytes, codePoint);
    if (length == 0) {
      out.push_back(stray(static_cast<unsigned char>(bytes[0])));
      length = 1;
    } else {
      appendUtf16(out, codePoint);
    }
    bytes.remove_prefix(length);
  }
  return out;
}

// Encodes UTF-16 as UTF-8, giving each unpaired surrogate to `unpaired`,
// which appends its bytes.
template <typename Unpaired>
std::string encodeUtf16(std::u16string_view text, Unpaired unpaired) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      appendUtf8(out, 0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
      unpaired(out, text[i]);
    } else {
      appendUtf8(out, text[i]);
    }
  }
  return out;
}

// The length of the UTF-8 sequence that `lead` begins; 1 when it begins none.
std::size_t declaredLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::u16string decodeText(std::string_view bytes) { return decodeUtf8(bytes, windows1252); }

std::string encodeUtf8(std::u16string_view text) {
  return encodeUtf16(text, [](std::string& out, char16_t) { appendUtf8(out, 0xFFFD); });
}

bool isValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto ascii = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    bytes.remove_prefix(static_cast<std::size_t>(ascii - bytes.begin()));
    if (bytes.empty()) return true;
    char32_t codePoint = 0;
    const std::size_t length = validSequenceLength(bytes, codePoint);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::size_t decodableLength(std::string_view bytes) {
  // Only a lead byte among the last three can begin a sequence that more
  // bytes would finish; continuation bytes after it belong to it.
  const std::size_t reach = std::min<std::size_t>(bytes.size(), 3);
  for (std::size_t back = 1; back <= reach; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if (isContinuation(byte)) continue;
    return declaredLength(byte) > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

std::u16string decodePath(std::string_view bytes) {
  return decodeUtf8(bytes, [](unsigned char byte) { return static_cast<char16_t>(kByteEscape + byte); });
}

std::string encodePath(std::u16string_view path) {
  return encodeUtf16(path, [](std::string& out, char16_t unit) {
    if (isByteEscape(unit)) {
      out.push_back(static_cast<char>(unit - kByteEscape));
    } else {
      appendUtf8(out, 0xFFFD);
    }
  });
}

std::u16string textOfPathBytes(std::u16string_view path) { return decodeText(encodePath(path)); }

std::u16string asciiToU16(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

std::u16string upperAscii(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = upper(c);
  return out;
}

bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace kismo
