#include "hosting/library_trust.h"

#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "common/text.h"

namespace kismo::hosting {
namespace {

// True when only the caller is in group `gid`: it is the caller's primary
// group and lists no other member.
bool groupIsCallersOwn(gid_t gid) {
  if (gid != ::getegid()) return false;
  const passwd* caller = ::getpwuid(::geteuid());
  const group* entry = ::getgrgid(gid);
  if (caller == nullptr || entry == nullptr) return false;
  for (char** member = entry->gr_mem; *member != nullptr; ++member) {
    if (std::strcmp(*member, caller->pw_name) != 0) return false;
  }
  return true;
}

// Why `path` (a file or folder) lets another user change what is loaded.
std::optional<std::u16string> othersMayWrite(const std::string& path, bool folder) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return decodePath(path) + u": " + decodeText(std::strerror(errno));
  const std::u16string name = decodePath(path);
  if (info.st_uid != 0 && info.st_uid != ::geteuid()) return name + u" belongs to another user";
  const bool rootsStickyFolder = folder && info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0;
  if ((info.st_mode & S_IWOTH) != 0 && !rootsStickyFolder) return name + u" may be written by any user";
  if ((info.st_mode & S_IWGRP) != 0 && !rootsStickyFolder && !groupIsCallersOwn(info.st_gid)) {
    return name + u" may be written by its group";
  }
  return std::nullopt;
}

// `path` and every folder above it, the path itself first.
std::vector<std::string> pathAndFolders(std::string path) {
  std::vector<std::string> chain{path};
  for (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0; slash = path.rfind('/')) {
    path.resize(slash);
    chain.push_back(path);
  }
  chain.push_back("/");
  return chain;
}

std::optional<std::u16string> checkChain(const std::string& path) {
  bool folder = false;
  for (const auto& step : pathAndFolders(path)) {
    if (auto reason = othersMayWrite(step, folder)) return reason;
    folder = true;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::u16string> untrustedLibraryReason(std::u16string_view path) {
  const std::string given = encodePath(path);
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(given.c_str(), nullptr), &::free);
  if (!real) return decodePath(given) + u": " + decodeText(std::strerror(errno));
  if (auto reason = checkChain(real.get())) return reason;
  if (given != real.get() && !given.empty() && given.front() == '/') {
    // The links on the way could be pointed elsewhere by whoever may write
    // their folders.
    auto folders = pathAndFolders(given);
    folders.erase(folders.begin());
    for (const auto& folder : folders) {
      if (auto reason = othersMayWrite(folder, true)) return reason;
    }
  }
  return std::nullopt;
}

}  // namespace kismo::hosting
