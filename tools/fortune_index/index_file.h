// Indexes a fortune text file and writes the index beside it or elsewhere.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// Handed each piece of a text as it is read; false stops the reading, with
// `error` set.
using TextPieceSink = std::function<bool(std::string_view piece, std::string& error)>;

// The same for a text already open, read in pieces from where it stands,
// each piece also handed to `sink`, so that a text of any size can be copied
// and indexed at once without being held in memory. `textPath` names it in
// messages.
std::optional<FortuneIndex> indexText(InputFile& text, const std::string& textPath, char delimiter,
                                      std::string& error, const TextPieceSink& sink = {});

// Writes `index` in the version-1 layout to `datPath`, replacing a regular
// file or a symbolic link there (the link itself, never what it names) only
// once the new one is complete. Anything else at `datPath` (a FIFO, a
// device, a folder) is refused and left alone.
// With Flush::later the caller makes it durable with FileSystem::flush.
bool writeIndexFile(FileSystem& files, const FortuneIndex& index, const std::string& datPath,
                    std::string& error, Flush flush = Flush::now);

// Says that the text at `textPath` is larger than an index can describe.
std::string tooLargeMessage(const std::string& textPath);

// How a delimiter byte is shown in messages: 'x', or its number when it is
// not printable.
std::string describeDelimiter(char delimiter);

}  // namespace kismo::fortune_index
