// How a client reads why a call through an interface slot failed.
//
// A slot returns only an HRESULT. An object that describes its failures also
// answers QueryInterface for IErrorDescription; GetErrorDescription then
// hands out the description of the error that made the object's most recent
// property access fail. Every property access, through a slot or by name,
// starts by forgetting the previous description, so after a successful
// access there is none. Calls by name need none of this: Invoke carries the
// description in EXCEPINFO.
//
//   if (fortune->put_iLimitLength(32768) == E_OVERFLOW_ERROR) {
//     IErrorDescription* errors = nullptr;
//     fortune->QueryInterface(&IID_IErrorDescription, (void**)&errors);
//     BSTR text = nullptr;
//     errors->GetErrorDescription(&text);   // "Overflow"
//     errors->Release();
//   }
#pragma once

#include "hosting/component_abi.h"

namespace kismo::abi {

// {4F1D6C2A-83B5-4E07-9A3C-5D2E8B71C0F4}
inline constexpr GUID IID_IErrorDescription = {
    0x4F1D6C2A, 0x83B5, 0x4E07, {0x9A, 0x3C, 0x5D, 0x2E, 0x8B, 0x71, 0xC0, 0xF4}};

class IErrorDescription : public IUnknown {
 public:
  // Sets `*description` to a new BSTR with the description (the caller frees
  // it) and returns S_OK; when the most recent access did not fail with a
  // description, sets it to null and returns S_FALSE. E_POINTER for null.
  virtual HRESULT KISMO_CALL GetErrorDescription(BSTR* description) = 0;
};

}  // namespace kismo::abi
