// Registration of a component library with the platform's component
// hosting: the class under HKEY_CLASSES_ROOT (its programmatic name, the
// in-process server with this library's full path, apartment threading, its
// type library) and the type library embedded as resource TYPELIB 1, which
// the system registers from the library file itself.

#include <new>
#include <string>

#include "common/text.h"
#include "hosting/component_module.h"
#include "hosting/guid_text.h"
#include "hosting/windows_module_path.h"

// After our own headers: the platform's macros (S_OK, VT_BSTR, ...) would
// otherwise rewrite the names of the hosting's binary interface.
#include <windows.h>

#include <oleauto.h>
#include <olectl.h>

namespace kismo::hosting {
namespace {

const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

std::u16string guidText(const abi::GUID& id) { return asciiToU16(guidToString(id)); }

std::u16string classKey(const ComponentDescription& component) { return u"CLSID\\" + guidText(component.classId); }

// Sets the value `name` (the key's default value when empty) of the key
// `key` under HKEY_CLASSES_ROOT, creating the key.
bool setValue(const std::u16string& key, const std::u16string& name, const std::u16string& value) {
  HKEY handle = nullptr;
  if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, wide(key), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
  const bool stored = ::RegSetValueExW(handle, name.empty() ? nullptr : wide(name), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(value.c_str()), bytes) == ERROR_SUCCESS;
  ::RegCloseKey(handle);
  return stored;
}

bool deleteTree(const std::u16string& key) {
  const LSTATUS status = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, wide(key));
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

constexpr SYSKIND kThisSystem = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

HRESULT registerAll(const ComponentDescription& component) {
  const auto library = thisModulePath();
  if (!library) return E_FAIL;
  const std::u16string progId(component.progId);
  const std::u16string className(component.className);
  const std::u16string clsid = classKey(component);
  const bool written = setValue(progId, u"", className) && setValue(progId + u"\\CLSID", u"", guidText(component.classId)) &&
                       setValue(clsid, u"", className) && setValue(clsid + u"\\InprocServer32", u"", *library) &&
                       setValue(clsid + u"\\InprocServer32", u"ThreadingModel", u"Apartment") &&
                       setValue(clsid + u"\\ProgID", u"", progId) &&
                       setValue(clsid + u"\\TypeLib", u"", guidText(component.libraryId)) &&
                       setValue(clsid + u"\\Version", u"",
                                asciiToU16(std::to_string(component.majorVersion) + "." +
                                           std::to_string(component.minorVersion)));
  if (!written) return SELFREG_E_CLASS;
  ITypeLib* types = nullptr;
  if (FAILED(::LoadTypeLibEx(wide(*library), REGKIND_REGISTER, &types))) return SELFREG_E_TYPELIB;
  types->Release();
  return S_OK;
}

HRESULT unregisterAll(const ComponentDescription& component) {
  // A type library that was never registered is no failure here.
  ::UnRegisterTypeLib(reinterpret_cast<const ::GUID&>(component.libraryId), component.majorVersion,
                      component.minorVersion, LOCALE_NEUTRAL, kThisSystem);
  const bool removed = deleteTree(classKey(component)) && deleteTree(std::u16string(component.progId));
  return removed ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

abi::HRESULT registerServer(const ComponentDescription& component) {
  try {
    return registerAll(component);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

abi::HRESULT unregisterServer(const ComponentDescription& component) {
  try {
    return unregisterAll(component);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace kismo::hosting
