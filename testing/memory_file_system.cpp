/*
 * Answers file system calls from maps of files, folders and links keyed by full path. Reading and
 * status calls go through resolve, which walks a path step by step and follows links; openWrite,
 * createFolders and listFiles look their paths up as given. A folder needs no entry of its own: it
 * also exists when some entry lies under it. Written bytes reach the map only when the output file
 * is closed, and open file objects share one counter, so the file system must outlive them.
 */
#include "testing/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace kismo::testing {
namespace {

// Keeps the count of open files right for as long as a file object lives.
class OpenFileCount {
 public:
  explicit OpenFileCount(int& count) : count_(count) { ++count_; }
  ~OpenFileCount() { --count_; }
  // A copy would lower the count a second time for a single opening.
  OpenFileCount(const OpenFileCount&) = delete;
  OpenFileCount& operator=(const OpenFileCount&) = delete;

 private:
  int& count_;
};

// Reads the contents the file had at opening, as an open descriptor keeps
// reading the file it opened even when the path is replaced.
class MemoryInputFile final : public InputFile {
 public:
  MemoryInputFile(MemoryFileSystem::File file, int& openFiles) : file_(std::move(file)), open_(openFiles) {}

  bool seek(std::int64_t offset) override {
    if (offset < 0) {
      error_ = u"Invalid argument";
      return false;
    }
    // An offset past the end is accepted; the next read there returns 0 as at the end of the file.
    position_ = offset;
    return true;
  }

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const std::string& bytes = *file_.bytes;
    const auto length = static_cast<std::int64_t>(bytes.size());
    // A nonzero largestRead forces short reads. It is applied first, so the failure check below
    // sees the shortened size.
    if (file_.largestRead != 0) size = std::min(size, file_.largestRead);
    // The whole request fails if it would pass failReadAt, even when its first bytes lie before
    // it. With failReadAt 10 and position 8, asking for 2 bytes works and asking for 4 fails. A
    // negative failReadAt turns this off.
    if (file_.failReadAt >= 0 && position_ + static_cast<std::int64_t>(size) > file_.failReadAt) {
      error_ = u"Input/output error";
      return -1;
    }
    if (position_ >= length) return 0;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(size, length - position_));
    std::memcpy(buffer, bytes.data() + position_, count);
    position_ += static_cast<std::int64_t>(count);
    return static_cast<std::ptrdiff_t>(count);
  }

  std::u16string error() const override { return error_; }

 private:
  // A copy that shares the bytes by pointer. add puts a new string into the map instead of
  // changing the old one, so this file keeps reading what it opened.
  MemoryFileSystem::File file_;
  OpenFileCount open_;
  std::int64_t position_ = 0;
  std::u16string error_;
};

class MemoryOutputFile final : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& files, std::u16string path, int& openFiles)
      : files_(files), path_(std::move(path)), open_(openFiles) {}

  bool write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool close() override {
    // Until this point readers of the path still find the earlier file, and an output dropped
    // without close leaves it unchanged.
    files_.add(path_, std::move(bytes_));
    return true;
  }
  std::u16string error() const override { return {}; }

 private:
  MemoryFileSystem& files_;
  std::u16string path_;
  std::string bytes_;
  OpenFileCount open_;
};

class MemoryListing final : public DirectoryListing {
 public:
  explicit MemoryListing(std::vector<std::u16string> names) : names_(std::move(names)) {}

  std::optional<std::u16string> nextName() override {
    if (next_ == names_.size()) return std::nullopt;
    return names_[next_++];
  }

 private:
  std::vector<std::u16string> names_;
  std::size_t next_ = 0;
};

// Splits a path into names, dropping empty steps and single dots: /a//./b/ gives a and b. Double
// dots stay in, because their meaning depends on the links followed before them.
std::deque<std::u16string> stepsOf(std::u16string_view path) {
  std::deque<std::u16string> steps;
  while (!path.empty()) {
    const auto slash = path.find(u'/');
    const auto step = path.substr(0, slash);
    if (!step.empty() && step != u".") steps.emplace_back(step);
    if (slash == std::u16string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return steps;
}

// An empty name gives the folder with a closing slash, /a becoming /a/, which serves as the prefix
// for paths under it.
std::u16string joined(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  if (!path.ends_with(u'/')) path += u'/';
  return path + std::u16string(name);
}

// The root is its own parent, and a path without a slash counts as lying in the root.
std::u16string parentOf(std::u16string_view path) {
  const auto slash = path.rfind(u'/');
  return slash == 0 || slash == path.npos ? std::u16string(u"/") : std::u16string(path.substr(0, slash));
}

template <typename Map>
bool holdsPathUnder(const Map& entries, const std::u16string& prefix) {
  // In sorted order, paths that start with the prefix stand together from the first key not less
  // than it, so looking at that one key is enough. The prefix must end in a slash, or /ab would
  // count as lying under /a.
  const auto next = entries.lower_bound(prefix);
  return next != entries.end() && next->first.starts_with(prefix);
}

FileStatus statusWith(FileKind kind, const MemoryFileSystem::Ownership& ownership) {
  return {kind, ownership.owner, ownership.group, ownership.mode};
}

}  // namespace

MemoryFileSystem::File& MemoryFileSystem::add(std::u16string_view path, std::string bytes) {
  File& file = files[std::u16string(path)];
  // Clears what was set for an earlier file at this path, such as a refusal or a read failure.
  // Callers can set these anew through the returned reference.
  file = File{};
  file.bytes = std::make_shared<std::string>(std::move(bytes));
  file.ownership = ownedByIdentity(0644);
  return file;
}

MemoryFileSystem::Ownership& MemoryFileSystem::addFolder(std::u16string_view path) {
  // Unlike add, this leaves an existing folder's ownership alone and returns it.
  return folders.try_emplace(std::u16string(path), ownedByIdentity(0755)).first->second;
}

MemoryFileSystem::Link& MemoryFileSystem::addLink(std::u16string_view path, std::u16string target) {
  Link& link = links[std::u16string(path)];
  link = {std::move(target), ownedByIdentity(0777)};
  return link;
}

bool MemoryFileSystem::isFolder(std::u16string_view path) const {
  if (path == u"/" || folders.contains(path)) return true;
  const std::u16string prefix = joined(path, u"");
  return holdsPathUnder(files, prefix) || holdsPathUnder(folders, prefix) || holdsPathUnder(links, prefix);
}

// Expects a path that resolve has found to exist, since whatever is not a file is reported as a
// folder. Folders known only from the paths under them get mode 0755.
FileStatus MemoryFileSystem::statusOf(std::u16string_view resolved) const {
  if (const auto file = files.find(resolved); file != files.end()) {
    auto status = statusWith(FileKind::ordinary, file->second.ownership);
    status.size = file->second.bytes->size();
    return status;
  }
  const auto folder = folders.find(resolved);
  return statusWith(FileKind::folder, folder != folders.end() ? folder->second : ownedByIdentity(0755));
}

// Keeps two things: the place reached so far, free of links, and the steps still to go. A link's
// target is put in front of the remaining steps. If /l links to b/c, then /l/d starts at the root
// with the steps l, d, goes on with b, c, d and ends at /b/c/d. The inspector sees the root, each
// link and each place reached, and its first objection ends the walk.
std::optional<std::u16string> MemoryFileSystem::resolve(std::u16string_view path, const PathInspector* inspect,
                                                        std::u16string& error) const {
  constexpr int kMostLinkHops = 40;
  const auto passes = [&](const std::u16string& step, const FileStatus& status) {
    auto objection = inspect ? (*inspect)(step, status) : std::nullopt;
    if (objection) error = std::move(*objection);
    return !objection;
  };
  auto steps = stepsOf(path);
  std::u16string at = u"/";
  if (!passes(at, statusOf(at))) return std::nullopt;
  int hops = 0;
  while (!steps.empty()) {
    const std::u16string name = std::move(steps.front());
    steps.pop_front();
    if (name == u"..") {
      // Because the place reached has its links already followed, this goes to the parent of a
      // link's target, not of the link.
      at = parentOf(at);
      if (!passes(at, statusOf(at))) return std::nullopt;
      continue;
    }
    const std::u16string step = joined(at, name);
    if (const auto link = links.find(step); link != links.end()) {
      // Counts links over the whole path, which ends the walk when links form a circle. Forty are
      // followed; the next one fails.
      if (++hops > kMostLinkHops) {
        error = step + u": Too many levels of symbolic links";
        return std::nullopt;
      }
      if (!passes(step, statusWith(FileKind::link, link->second.ownership))) return std::nullopt;
      auto inner = stepsOf(link->second.target);
      steps.insert(steps.begin(), inner.begin(), inner.end());
      // A relative target goes on from the folder that holds the link, so the place reached
      // changes only for an absolute one.
      if (link->second.target.starts_with(u'/')) {
        at = u"/";
        if (!passes(at, statusOf(at))) return std::nullopt;
      }
      continue;
    }
    // A file may only be the last step.
    if (files.contains(step) && !steps.empty()) {
      error = step + u": Not a directory";
      return std::nullopt;
    }
    if (!files.contains(step) && !isFolder(step)) {
      error = step + u": No such file or directory";
      return std::nullopt;
    }
    if (!passes(step, statusOf(step))) return std::nullopt;
    at = step;
  }
  return at;
}

void MemoryFileSystem::remove(std::u16string_view path) {
  // Files already open keep their shared bytes.
  if (const auto found = files.find(path); found != files.end()) files.erase(found);
}

std::unique_ptr<InputFile> MemoryFileSystem::openRead(std::u16string_view path, std::u16string& error) {
  std::u16string ignored;
  const auto resolved = resolve(path, nullptr, ignored);
  const auto found = resolved ? files.find(*resolved) : files.end();
  if (found == files.end()) {
    // Whatever stopped the walk, callers get this one text; the text from resolve, which names a
    // path, is set aside.
    error = u"No such file or directory";
    return nullptr;
  }
  if (found->second.refuseOpening) {
    error = u"Permission denied";
    return nullptr;
  }
  return std::make_unique<MemoryInputFile>(found->second, openFiles_);
}

// Checks the path but creates nothing yet. The write target has no influence here.
std::unique_ptr<OutputFile> MemoryFileSystem::openWrite(std::u16string_view path, WriteTarget,
                                                        std::u16string& error) {
  if (isFolder(path)) {
    error = u"Is a directory";
    return nullptr;
  }
  if (path.empty() || !isFolder(parentOf(path))) {
    error = u"No such file or directory";
    return nullptr;
  }
  return std::make_unique<MemoryOutputFile>(*this, std::u16string(path), openFiles_);
}

// Grants every request at once, so two holders do not exclude each other.
std::unique_ptr<FileLock> MemoryFileSystem::lockExclusive(std::u16string_view, std::u16string&) {
  return std::make_unique<FileLock>();
}

bool MemoryFileSystem::isOrdinaryFile(std::u16string_view path) {
  std::u16string ignored;
  const auto resolved = resolve(path, nullptr, ignored);
  return resolved && files.contains(*resolved);
}

std::optional<FileStatus> MemoryFileSystem::status(std::u16string_view path, std::u16string& error) {
  const auto resolved = resolve(path, nullptr, error);
  if (!resolved) return std::nullopt;
  return statusOf(*resolved);
}

bool MemoryFileSystem::createFolders(std::u16string_view path, std::u16string& error) {
  std::u16string folder;
  for (const auto& step : stepsOf(path)) {
    folder = joined(folder, step);
    // Folders made for earlier steps stay when a later step fails here.
    if (files.contains(folder) || links.contains(folder)) {
      error = u"Not a directory";
      return false;
    }
    if (!isFolder(folder)) addFolder(folder);
  }
  return true;
}

bool MemoryFileSystem::mayWriteInto(std::u16string_view folder) {
  std::u16string ignored;
  const auto found = status(folder, ignored);
  if (!found || found->kind != FileKind::folder) return false;
  if (identity.user == 0) return true;
  // Only one class of permission bits counts, the first that matches of owner, group and others.
  // Both write and search permission, together 03, are needed. Mode 0755 gives 7 for the owner,
  // which passes, and 5 for the group, which lacks write.
  const unsigned shift = found->owner == identity.user ? 6 : found->group == identity.group ? 3 : 0;
  return ((found->mode >> shift) & 03) == 03;
}

std::unique_ptr<InputFile> MemoryFileSystem::openInspected(std::u16string_view path, const PathInspector& inspect,
                                                           std::u16string& error) {
  const auto resolved = resolve(path, &inspect, error);
  if (!resolved) return nullptr;
  if (!files.contains(*resolved)) {
    error = *resolved + u": not an ordinary file";
    return nullptr;
  }
  // The resolved path holds no links, so opening it walks only places the inspector has already
  // passed.
  return openRead(*resolved, error);
}

std::unique_ptr<DirectoryListing> MemoryFileSystem::listFiles(std::u16string_view directory,
                                                              std::u16string_view suffix, std::u16string&) {
  std::u16string prefix(directory);
  if (prefix.empty() || prefix.back() != u'/') prefix += u'/';
  std::vector<std::u16string> names;
  for (const auto& [path, file] : files) {
    if (!path.starts_with(prefix)) continue;
    const std::u16string_view name = std::u16string_view(path).substr(prefix.size());
    // Takes only names directly in the folder. For /d and .dat, /d/a.dat is listed, but /d/.a.dat
    // and /d/sub/b.dat are not. A folder that does not exist gives an empty listing, not an error.
    if (name.empty() || name.front() == u'.' || name.find(u'/') != name.npos || !name.ends_with(suffix)) continue;
    names.emplace_back(name);
  }
  return std::make_unique<MemoryListing>(std::move(names));
}

}  // namespace kismo::testing
