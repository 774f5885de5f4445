// The last-fortune file: the fortune shown last, headed by the text of a
// prepend file when that text is not empty. Written as UTF-8 with CR LF line
// ends, replaced at every cycle.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace kismo {

class FileSystem;

// Replaces the file at `path` with the prepend text and CR LF (only when that
// text is not empty), then the fortune and CR LF: whole, or not at all (see
// FileSystem::openWrite; a character device such as /dev/stdout is written
// directly). The prepend text is the bytes of the file at `prependPath` up
// to, not including, its first NUL byte, decoded as text; none when
// `prependPath` is empty or names no ordinary file. It is copied through in
// pieces, so a prepend file of any size costs the same memory. On failure the
// file at `path` is as it was.
Status saveLastFortune(FileSystem& files, std::u16string_view path, std::u16string_view prependPath,
                       std::u16string_view fortune);

}  // namespace kismo
