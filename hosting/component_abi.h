// The binary interface of Kismo's component hosting: the layout of the
// classic component object model, so that a client binds to interface slots
// or calls by name across a shared-library boundary.
//
// Interfaces are abstract classes with no data members and no virtual
// destructor; the order of their methods makes the slots. Strings cross as
// BSTR (see bstr.h).
#pragma once

#include <cstdint>

// The calling convention of interface methods and of a component library's
// exports: the platform's standard one, which on 32-bit Windows is stdcall
// (the callee pops the arguments) and elsewhere the compiler's default.
#ifdef _WIN32
#define KISMO_CALL __stdcall
#else
#define KISMO_CALL
#endif

namespace kismo::abi {

using HRESULT = std::int32_t;

inline bool failed(HRESULT hr) { return hr < 0; }
inline bool succeeded(HRESULT hr) { return hr >= 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
// The run-time overflow error; its description is "Overflow".
inline constexpr HRESULT E_OVERFLOW_ERROR = static_cast<HRESULT>(0x800A0006);

struct GUID {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.data4[i] != b.data4[i]) return false;
  }
  return true;
}

// A BSTR points at the first character of a malloc'ed block that holds a
// 32-bit byte length, the characters and a 0 terminator. Null is the empty
// text.
using BSTR = char16_t*;

inline constexpr std::uint16_t VT_EMPTY = 0;
inline constexpr std::uint16_t VT_I2 = 2;
inline constexpr std::uint16_t VT_I4 = 3;
inline constexpr std::uint16_t VT_R8 = 5;
inline constexpr std::uint16_t VT_BSTR = 8;
inline constexpr std::uint16_t VT_BOOL = 11;

struct VARIANT {
  std::uint16_t vt;
  std::uint16_t reserved[3];
  union {
    std::int16_t iVal;
    std::int32_t lVal;
    std::int16_t boolVal;
    double dblVal;
    BSTR bstrVal;
    void* byref;
#ifdef _WIN32
    // The platform's VARIANT is as wide as its largest member, a record
    // reference of two pointers; an array of arguments is indexed by it.
    void* record[2];
#endif
  };
};

struct DISPPARAMS {
  VARIANT* args;
  std::int32_t* namedArgs;
  std::uint32_t argCount;
  std::uint32_t namedArgCount;
};

struct EXCEPINFO {
  std::uint16_t code;
  std::uint16_t reserved;
  BSTR source;
  BSTR description;
  BSTR helpFile;
  std::uint32_t helpContext;
  void* reserved2;
  void* deferredFill;
  std::int32_t scode;
};

inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
// The named argument that carries the value of a property put.
inline constexpr std::int32_t DISPID_PROPERTYPUT = -3;

// {00000000-0000-0000-C000-000000000046}
inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000001-0000-0000-C000-000000000046}
inline constexpr GUID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020400-0000-0000-C000-000000000046}
inline constexpr GUID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IUnknown {
 public:
  virtual HRESULT KISMO_CALL QueryInterface(const GUID* iid, void** out) = 0;
  virtual std::uint32_t KISMO_CALL AddRef() = 0;
  virtual std::uint32_t KISMO_CALL Release() = 0;
};

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT KISMO_CALL CreateInstance(IUnknown* outer, const GUID* iid, void** out) = 0;
  virtual HRESULT KISMO_CALL LockServer(std::int32_t lock) = 0;
};

class IDispatch : public IUnknown {
 public:
  virtual HRESULT KISMO_CALL GetTypeInfoCount(std::uint32_t* count) = 0;
  virtual HRESULT KISMO_CALL GetTypeInfo(std::uint32_t index, std::uint32_t lcid, void** info) = 0;
  virtual HRESULT KISMO_CALL GetIDsOfNames(const GUID* iid, char16_t** names, std::uint32_t count,
                                           std::uint32_t lcid, std::int32_t* dispids) = 0;
  virtual HRESULT KISMO_CALL Invoke(std::int32_t dispid, const GUID* iid, std::uint32_t lcid,
                                    std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO* exception, std::uint32_t* argErr) = 0;
};

// The exports of a component library, with C linkage.
using DllGetClassObjectFn = HRESULT(KISMO_CALL*)(const GUID* clsid, const GUID* iid, void** out);
using DllCanUnloadNowFn = HRESULT(KISMO_CALL*)();
using DllRegisterServerFn = HRESULT(KISMO_CALL*)();
using DllUnregisterServerFn = HRESULT(KISMO_CALL*)();

}  // namespace kismo::abi
