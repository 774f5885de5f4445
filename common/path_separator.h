// The directory separator of the platform the program runs on. Linux
// separates with "/"; Windows with "\", and takes "/" as well.
#pragma once

namespace kismo {

#ifdef _WIN32
inline constexpr char16_t kDirectorySeparator = u'\\';
inline constexpr bool isDirectorySeparator(char16_t c) { return c == u'\\' || c == u'/'; }
// Paths may start with a drive ("C:\"), whose root keeps its separator.
inline constexpr bool kPathsHaveDrives = true;
#else
inline constexpr char16_t kDirectorySeparator = u'/';
inline constexpr bool isDirectorySeparator(char16_t c) { return c == u'/'; }
inline constexpr bool kPathsHaveDrives = false;
#endif

}  // namespace kismo
