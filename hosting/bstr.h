// BSTR: the string type that crosses component interfaces. A BSTR points at
// the first character of a malloc'ed block holding a 32-bit byte length, the
// characters and a 0 terminator. A null BSTR is the empty text. A BSTR that a
// call returns belongs to the caller; one passed in stays the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hosting/component_abi.h"

namespace kismo::hosting {

// A new BSTR holding `text`; null only when memory runs out.
abi::BSTR allocBstr(std::u16string_view text);

// Frees a BSTR; null is allowed.
void freeBstr(abi::BSTR text);

// The length in characters, read from the length prefix; 0 for null.
std::uint32_t bstrLength(abi::BSTR text);

// A copy of the characters; empty for null.
std::u16string bstrToString(abi::BSTR text);

// Owns one BSTR and frees it when it goes.
class OwnedBstr {
 public:
  OwnedBstr() = default;
  explicit OwnedBstr(std::u16string_view text) : text_(allocBstr(text)) {}
  ~OwnedBstr() { freeBstr(text_); }
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;

  abi::BSTR get() const { return text_; }
  // For out-parameters: frees what is held and hands out the slot.
  abi::BSTR* put() {
    freeBstr(text_);
    text_ = nullptr;
    return &text_;
  }
  std::u16string str() const { return bstrToString(text_); }

 private:
  abi::BSTR text_ = nullptr;
};

}  // namespace kismo::hosting
