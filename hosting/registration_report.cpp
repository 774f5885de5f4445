/*
 * Carries a failure message across the library boundary: the sender finds an exported C function
 * by name at run time, and that function keeps the text in one process-wide string until it is
 * taken.
 */
#include "hosting/registration_report.h"

#include <dlfcn.h>

#include <utility>

namespace {

std::u16string reported;

}  // namespace

extern "C" __attribute__((visibility("default"))) void kismo_registration_failed(const char16_t* description) {
  // Null becomes an empty message, and a later report overwrites one not yet taken.
  reported = description == nullptr ? u"" : description;
}

namespace kismo::hosting {

void reportRegistrationFailure(std::u16string_view description) {
  using Receiver = void (*)(const char16_t*);
  const auto receive = reinterpret_cast<Receiver>(::dlsym(RTLD_DEFAULT, kRegistrationFailedSymbol));
  if (receive != nullptr) receive(std::u16string(description).c_str());
}

std::u16string takeReportedRegistrationFailure() { return std::exchange(reported, std::u16string()); }

}  // namespace kismo::hosting
