/*
 * Offers no type information: the count is zero and each request fails.
 */
#include "hosting/interface_type_info.h"

namespace kismo::hosting {

std::uint32_t interfaceTypeInfoCount() { return 0; }

abi::HRESULT interfaceTypeInfo(const abi::GUID&, void** info) {
  *info = nullptr;
  return abi::E_NOTIMPL;
}

}  // namespace kismo::hosting
