// The last-fortune file: the fortune shown last, headed by the text of a
// prepend file when that text is not empty. Written as UTF-8 with CR LF line
// ends, replaced at every cycle.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kismo {

class FileSystem;

// The prepend text: the bytes of the file at `path` up to, not including,
// its first NUL byte (all of them when it holds none), decoded as text.
// Empty when `path` is empty or names no ordinary file. Nothing when the
// file cannot be read, with `error` saying why.
std::optional<std::u16string> readPrependText(FileSystem& files, std::u16string_view path,
                                              std::u16string& error);

// Replaces the file at `path` with the prepend text and CR LF (only when
// that text is not empty), then the fortune and CR LF. False on failure,
// with `error` saying why; the file then holds what was written up to the
// failure.
bool writeLastFortune(FileSystem& files, std::u16string_view path, std::u16string_view prepend,
                      std::u16string_view fortune, std::u16string& error);

}  // namespace kismo
