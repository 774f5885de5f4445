// The text of the information box that F1 shows.
#pragma once

#include <string>

namespace kismo {

// Four lines joined by CR LF: the program's name and version, the credit,
// where to reach the project (its README, which travels with every copy) and
// the licence notice.
std::u16string informationText();

}  // namespace kismo
