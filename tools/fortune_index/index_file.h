// Indexes a fortune text file and writes the index beside it or elsewhere.
#pragma once

#include <optional>
#include <string>

#include "common/file_system.h"
#include "tools/fortune_index/index_builder.h"

namespace kismo::fortune_index {

// Reads the text at `textPath` and indexes it with `delimiter`. Refuses, with
// `error` set to a sentence that names the problem, a text that is missing,
// unreadable, empty, larger than signed 32-bit offsets reach, without any delimiter
// line (so the whole file would be one fortune, which usually means a wrong
// delimiter), or holding only empty fortunes.
std::optional<FortuneIndex> indexTextFile(FileSystem& files, const std::string& textPath,
                                          char delimiter, std::string& error);

// Writes `index` in the version-1 layout to `datPath`, replacing a regular
// file there only once the new one is complete. Anything else at `datPath`
// (a FIFO, a device, a folder) is refused and left alone.
bool writeIndexFile(FileSystem& files, const FortuneIndex& index, const std::string& datPath,
                    std::string& error);

// How a delimiter byte is shown in messages: 'x', or its number when it is
// not printable.
std::string describeDelimiter(char delimiter);

}  // namespace kismo::fortune_index
