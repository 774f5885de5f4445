// The dual interface of the sample component that the hosting tests load:
// one property of each kind the hosting layer serves.
#pragma once

#include "hosting/component_abi.h"

namespace kismo::sample {

// {6B0E2D44-1C3F-4A8E-9F52-7D3A0C18E5B9}
inline constexpr abi::GUID CLSID_Sample = {
    0x6B0E2D44, 0x1C3F, 0x4A8E, {0x9F, 0x52, 0x7D, 0x3A, 0x0C, 0x18, 0xE5, 0xB9}};
// {A2C7F310-5E94-4B6D-8C01-3F9E6B2D7A48}
inline constexpr abi::GUID IID_ISample = {
    0xA2C7F310, 0x5E94, 0x4B6D, {0x8C, 0x01, 0x3F, 0x9E, 0x6B, 0x2D, 0x7A, 0x48}};
// {D5B8E962-7F03-4C1A-B6E4-0A9C3D5F8E21}
inline constexpr abi::GUID LIBID_Sample = {
    0xD5B8E962, 0x7F03, 0x4C1A, {0xB6, 0xE4, 0x0A, 0x9C, 0x3D, 0x5F, 0x8E, 0x21}};

inline constexpr const char16_t* kSampleProgId = u"Kismo.Sample";

class ISample : public abi::IDispatch {
 public:
  // Read: how many property writes this object has taken.
  virtual abi::HRESULT KISMO_CALL get_iWrites(std::int16_t* value) = 0;
  // Write: a Long that must fit an Integer; a larger one fails with the
  // overflow error.
  virtual abi::HRESULT KISMO_CALL put_lLimit(std::int32_t value) = 0;
  // Read and write: a text, "initial" on a new object.
  virtual abi::HRESULT KISMO_CALL get_sName(abi::BSTR* value) = 0;
  virtual abi::HRESULT KISMO_CALL put_sName(abi::BSTR value) = 0;
};

}  // namespace kismo::sample
