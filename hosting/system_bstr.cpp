// BSTR memory on Windows: the system's own allocator (oleaut32), since a
// client frees what a component hands out with SysFreeString and hands in
// strings made by SysAllocString.

#include "hosting/bstr.h"

// After our own headers: the platform's macros (S_OK, VT_BSTR, ...) would
// otherwise rewrite the names of the hosting's binary interface.
#include <windows.h>

#include <oleauto.h>

namespace kismo::hosting {

abi::BSTR allocBstr(std::u16string_view text) {
  if (text.size() > 0x7FFFFFF0u) return nullptr;
  return reinterpret_cast<abi::BSTR>(
      ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size())));
}

void freeBstr(abi::BSTR text) { ::SysFreeString(reinterpret_cast<BSTR>(text)); }

}  // namespace kismo::hosting
