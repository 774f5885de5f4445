// The Linux side of FileSystem::openInspected (see common/file_system.h):
// a walk from "/" by descriptors, each step opened relative to the folder
// before it without following links (O_PATH | O_NOFOLLOW) and its status
// read with fstat on that descriptor; a link's target is read from the
// link's own descriptor and walked in its place. The file at the end is
// opened relative to the last folder's descriptor, so nothing that was
// looked at can be exchanged for something that was not.
#pragma once

#include <sys/stat.h>

#include <string>

#include "common/file_system.h"

namespace kismo {

// The status the system records in `info`.
FileStatus fileStatusOf(const struct stat& info);

// A descriptor open for reading on the ordinary file at `path`, after every
// step passed `inspect`; -1 with `error` set otherwise. A relative path is
// taken from the current folder, whose folders from "/" are walked too.
int openPosixInspected(const std::string& path, const PathInspector& inspect, std::u16string& error);

}  // namespace kismo
