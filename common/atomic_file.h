// Replaces a file's contents so that readers see either the old or the new
// file, never a half-written one: the bytes go to a temporary file beside the
// target, which is flushed to disk and then renamed over it.
#pragma once

#include <string>
#include <string_view>

namespace kismo {

// Writes `bytes` as the new contents of `path` (UTF-8 path as UTF-16). False
// with `error` set when any step fails; the target is then unchanged and no
// temporary file is left behind. The new file has mode 0644.
bool replaceFileAtomically(std::u16string_view path, std::string_view bytes,
                           std::u16string& error);

}  // namespace kismo
