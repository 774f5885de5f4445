// Databases whose index flags carry the bit of value 4 store their text
// rotated by ROT13.
#pragma once

#include <cstdint>
#include <string>

namespace kismo {

// Undoes ROT13 on the letters A-Z and a-z of `text` when `flags` has the bit
// of value 4 set; leaves it alone otherwise.
void DecodeRotated(std::u16string& text, std::int32_t flags);

}  // namespace kismo
