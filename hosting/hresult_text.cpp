/*
 * Turns an HRESULT into a message: a switch supplies the words and the code follows in hex, or
 * stands alone when the switch has no entry.
 */
#include "hosting/hresult_text.h"

#include <cstdio>

#include "common/text.h"

namespace kismo::hosting {
namespace {

const char* wordsFor(abi::HRESULT code) {
  switch (code) {
    case abi::S_OK: return "Success";
    case abi::S_FALSE: return "False";
    case abi::E_NOTIMPL: return "Not implemented";
    case abi::E_NOINTERFACE: return "No such interface";
    case abi::E_POINTER: return "Invalid pointer";
    case abi::E_FAIL: return "Unspecified failure";
    case abi::E_OUTOFMEMORY: return "Out of memory";
    case abi::E_INVALIDARG: return "Invalid argument";
    case abi::CLASS_E_NOAGGREGATION: return "The class cannot be aggregated";
    case abi::CLASS_E_CLASSNOTAVAILABLE: return "The library does not provide the class";
    case abi::REGDB_E_CLASSNOTREG: return "Class not registered";
    case abi::DISP_E_MEMBERNOTFOUND: return "Member not found";
    case abi::DISP_E_TYPEMISMATCH: return "Type mismatch";
    case abi::DISP_E_UNKNOWNNAME: return "Unknown name";
    case abi::DISP_E_EXCEPTION: return "Exception occurred";
    case abi::DISP_E_BADPARAMCOUNT: return "Invalid number of parameters";
    case abi::E_OVERFLOW_ERROR: return "Overflow";
    // Null tells describeHresult to fall back to the bare number.
    default: return nullptr;
  }
}

}  // namespace

std::u16string describeHresult(abi::HRESULT code) {
  // "0x", eight digits and the terminator take 11 of the 16 bytes.
  char number[16];
  // %X expects an unsigned argument; the cast makes a failure code print as its 32-bit pattern,
  // such as 0x80020005.
  std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(code));
  const char* words = wordsFor(code);
  return asciiToU16(words == nullptr ? std::string(number) : std::string(words) + " (" + number + ")");
}

}  // namespace kismo::hosting
