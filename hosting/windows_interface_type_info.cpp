// The interface's type description from the type library that the
// component's file carries as its resource TYPELIB 1, loaded once (without
// registering it) and kept for the life of the library.

#include "hosting/interface_type_info.h"
#include "hosting/windows_module_path.h"

// After our own headers: the platform's macros (S_OK, VT_BSTR, ...) would
// otherwise rewrite the names of the hosting's binary interface.
#include <windows.h>

#include <oleauto.h>

namespace kismo::hosting {
namespace {

ITypeLib* embeddedTypeLibrary() {
  static ITypeLib* library = [] {
    ITypeLib* loaded = nullptr;
    if (const auto path = thisModulePath()) {
      if (FAILED(::LoadTypeLibEx(reinterpret_cast<const wchar_t*>(path->c_str()), REGKIND_NONE, &loaded))) {
        loaded = nullptr;
      }
    }
    return loaded;
  }();
  return library;
}

}  // namespace

std::uint32_t interfaceTypeInfoCount() { return 1; }

abi::HRESULT interfaceTypeInfo(const abi::GUID& interfaceId, void** info) {
  *info = nullptr;
  ITypeLib* library = embeddedTypeLibrary();
  if (library == nullptr) return E_FAIL;
  ITypeInfo* type = nullptr;
  const HRESULT result = library->GetTypeInfoOfGuid(reinterpret_cast<const ::GUID&>(interfaceId), &type);
  *info = type;
  return result;
}

}  // namespace kismo::hosting
