/*
 * Creates the fortune server object through COM and returns failures as text. createFortune
 * resolves the programmatic name to a class identifier and, only if that worked, asks for an
 * in-process instance; a failure of either step ends in one message that describeResult completes
 * with the system's wording.
 */
#include "display/cycle/com_fortune_factory.h"

#include <cstdio>
#include <string>

// After our own headers: the platform's macros (S_OK, VT_BSTR, ...) would
// otherwise rewrite the names of the hosting's binary interface.
#include <windows.h>

#include <objbase.h>

namespace kismo {
namespace {

// The system's description of an HRESULT, with its number.
std::u16string describeResult(HRESULT result) {
  // FormatMessageW allocates this buffer itself, so it is released with LocalFree. It stays null
  // when the system has no text for the number, and the result is then just "error" and the code.
  wchar_t* text = nullptr;
  ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string description;
  if (text != nullptr) {
    description = reinterpret_cast<const char16_t*>(text);
    ::LocalFree(text);
  }
  while (!description.empty() && (description.back() == u'\n' || description.back() == u'\r')) description.pop_back();
  // "0x", eight digits and the terminator take 11 of the 16 characters.
  char number[16];
  std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(result));
  std::u16string code(number, number + std::char_traits<char>::length(number));
  return description.empty() ? u"error " + code : description + u" (" + code + u")";
}

class ComFortuneFactory final : public FortuneFactory {
 public:
  Result<_Fortune*> createFortune() override {
    CLSID clsid{};
    HRESULT result = ::CLSIDFromProgID(reinterpret_cast<const wchar_t*>(kFortuneProgId), &clsid);
    void* object = nullptr;
    if (SUCCEEDED(result)) {
      result = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, reinterpret_cast<const IID&>(IID__Fortune),
                                  &object);
    }
    if (FAILED(result) || object == nullptr) {
      return failure(u"Zelnor.Fortune cannot be created: " + describeResult(result));
    }
    // The reference obtained from CoCreateInstance passes to the caller, who has to release it.
    return static_cast<_Fortune*>(object);
  }
};

}  // namespace

FortuneFactory& comFortuneFactory() {
  static ComFortuneFactory factory;
  return factory;
}

}  // namespace kismo
