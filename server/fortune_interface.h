// The dual interface `_Fortune` of Zelnor's class `Fortune`: the dispatch
// slots, then the seven properties in their fixed order. Clients include this
// header to bind to the slots; they never link against the server.
#pragma once

#include "hosting/component_abi.h"

namespace kismo {

// {E89D51FB-6AD1-46AC-B7CE-7CA53E0CCF86}
inline constexpr abi::GUID CLSID_Fortune = {
    0xE89D51FB, 0x6AD1, 0x46AC, {0xB7, 0xCE, 0x7C, 0xA5, 0x3E, 0x0C, 0xCF, 0x86}};
// {93AD014A-8340-401F-9E2D-C55EB81A2054}
inline constexpr abi::GUID IID__Fortune = {
    0x93AD014A, 0x8340, 0x401F, {0x9E, 0x2D, 0xC5, 0x5E, 0xB8, 0x1A, 0x20, 0x54}};
// {9CF39548-CDB1-4DCB-B828-DCE87A563215}
inline constexpr abi::GUID LIBID_Zelnor = {
    0x9CF39548, 0xCDB1, 0x4DCB, {0xB8, 0x28, 0xDC, 0xE8, 0x7A, 0x56, 0x32, 0x15}};

inline constexpr const char16_t* kFortuneProgId = u"Zelnor.Fortune";

class _Fortune : public abi::IDispatch {
 public:
  virtual abi::HRESULT KISMO_CALL get_iFortuneLen(std::int16_t* value) = 0;
  virtual abi::HRESULT KISMO_CALL put_iLimitLength(std::int32_t value) = 0;
  virtual abi::HRESULT KISMO_CALL get_sFortune(abi::BSTR* value) = 0;
  virtual abi::HRESULT KISMO_CALL put_sFortuneDir(abi::BSTR value) = 0;
  virtual abi::HRESULT KISMO_CALL get_LastError(abi::BSTR* value) = 0;
  virtual abi::HRESULT KISMO_CALL put_sPreferedLength(abi::BSTR value) = 0;
  virtual abi::HRESULT KISMO_CALL put_sUseFortuneFile(abi::BSTR value) = 0;
};

}  // namespace kismo
