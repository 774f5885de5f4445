/*
 * Implements the system text conversions for UTF-8; input that is already valid is copied without
 * decoding.
 */
#include "common/system_text.h"

#include "common/text.h"

namespace kismo {

std::string encodeSystemText(std::u16string_view text) { return encodeUtf8(text); }

std::string systemTextOfBytes(std::string_view bytes) {
  return isValidUtf8(bytes) ? std::string(bytes) : encodeUtf8(decodeText(bytes));
}

}  // namespace kismo
