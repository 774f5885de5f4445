// The type information that a component object hands out for its dual
// interface (IDispatch::GetTypeInfoCount and GetTypeInfo).
//
// On Windows it is the interface's entry in the type library embedded in the
// component's file, as the platform's clients expect. On Linux a client
// reads the embedded type library from the file itself (type_library.h),
// and objects hand out none.
#pragma once

#include "hosting/component_abi.h"

namespace kismo::hosting {

// How many type descriptions an object offers: 1 or 0.
std::uint32_t interfaceTypeInfoCount();

// The platform's type description of the interface `interfaceId`, with one
// reference for the caller; E_NOTIMPL where objects offer none.
abi::HRESULT interfaceTypeInfo(const abi::GUID& interfaceId, void** info);

}  // namespace kismo::hosting
