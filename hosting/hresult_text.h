// Words for the HRESULTs of the hosting layer, for messages to users.
#pragma once

#include <string>

#include "hosting/component_abi.h"

namespace kismo::hosting {

// "Type mismatch (0x80020005)"; an unknown code gives just the number.
std::u16string describeHresult(abi::HRESULT code);

}  // namespace kismo::hosting
