// Whether a component library may be loaded into this process: code that
// another user could have put there would run as the caller. So neither the
// library file nor any folder above it (on its path as given and after its
// links are followed) may be writable by a user other than the caller or
// root, the way a login daemon treats the files that grant access:
//
// - each belongs to root or to the caller;
// - none is writable by others, except a folder that is also sticky and
//   belongs to root (such as /tmp): there others may add names but cannot
//   replace or rename ours;
// - none is writable by its group, unless that group is the caller's own
//   (the caller's primary group, listing no other members).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kismo::hosting {

// Nothing when the library at `path` may be loaded; else why not, naming the
// file or folder at fault.
std::optional<std::u16string> untrustedLibraryReason(std::u16string_view path);

}  // namespace kismo::hosting
