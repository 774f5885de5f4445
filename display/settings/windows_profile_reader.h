// The INI reader of the Windows build: the system's profile functions.
#pragma once

#include "display/settings/profile_reader.h"

namespace kismo {

// Reads keys through GetPrivateProfileStringA, so the INI file is
// single-byte text in the system's code page, as the system reads it: section
// and key without regard to case, a pair of quotes around a value dropped.
ProfileReader& systemProfileReader();

}  // namespace kismo
