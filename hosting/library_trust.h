// Whether a library may be loaded into this process: code that another user
// could have put there would run as the caller. So neither the library file,
// nor any folder on the way to it (those of its path as given and those its
// links lead through), nor any of those links may be another user's to
// change, the way a login daemon treats the files that grant access:
//
// - each belongs to root or to the caller;
// - none is writable by others, except a folder that is also sticky and
//   belongs to root (such as /tmp): there others may add names but cannot
//   replace or rename ours;
// - none is writable by its group, unless that group is the caller's own
//   (the caller's primary group, listing no other members), or it is such a
//   sticky folder of root's.
//
// A link's own mode means nothing; its owner counts, as whoever made a link
// chose where it leads.
//
// The check is made on the very file that is then loaded: the walk of
// FileSystem::openInspected looks at each step by the handle it was opened
// through, and the library is loaded through the handle returned, so no
// name can be swapped between the check and the load.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace kismo::hosting {

// The library at `path`, open for reading and loading, when it may be
// loaded; else nothing, with `error` saying why not, naming the file,
// folder or link at fault.
std::unique_ptr<InputFile> openTrustedLibrary(FileSystem& files, std::u16string_view path,
                                              std::u16string& error);

}  // namespace kismo::hosting
