// Imports a directory of fortune databases whose indexes may have any layout
// version (distributions ship version 2) as version-1 databases the fortune
// server reads.
//
// For every "NAME.dat" in the source directory with an ordinary file "NAME"
// beside it and a complete 24-byte header, the destination gets "NAME", a
// symbolic link to the source text (so the text is never copied and follows
// package updates), and "NAME.dat", a version-1 index built afresh from the
// text with the source index's delimiter and rotation flag. Other source
// flags (random or sorted order) are not kept: the new offsets follow the
// text. Anything else in the source is skipped and said so. A "NAME" in the
// destination that is not a symbolic link is never replaced.
#pragma once

#include <ostream>
#include <string>

#include "common/file_system.h"

namespace kismo::fortune_index {

// Reports every database imported or skipped on `out` and every failure on
// `errors`. True when nothing failed (skipped files are no failure).
bool importDatabases(FileSystem& files, const std::string& source, const std::string& destination,
                     std::ostream& out, std::ostream& errors);

}  // namespace kismo::fortune_index
