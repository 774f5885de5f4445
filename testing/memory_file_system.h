// A file system held in memory, for fuzz targets and tests that need files
// without touching the disk, or faults the disk cannot give on request:
// short reads, read errors after some bytes, files that refuse to open; and
// owners and modes of any user, for the checks of who may change a file.
//
// Folders are implied by the paths below them ("/a/b/f" makes "/a" and
// "/a/b"), owned by `identity` with mode 0755, unless given an entry of
// their own in `folders`. Symbolic links are followed by every call but
// listFiles and openWrite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/file_system.h"

namespace kismo::testing {

class MemoryFileSystem final : public FileSystem {
 public:
  // Who owns an entry and its permission bits (sticky bit included).
  struct Ownership {
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;
  };

  struct File {
    std::shared_ptr<std::string> bytes;  // shared with the files open on it
    std::size_t largestRead = 0;   // 0: as much as asked; else reads return at most this many bytes
    std::ptrdiff_t failReadAt = -1;  // a read that reaches this offset fails with an I/O error
    bool refuseOpening = false;      // openRead fails with "Permission denied"
    Ownership ownership;
  };

  struct Link {
    std::u16string target;
    Ownership ownership;
  };

  // Adds or replaces the file at `path` ("/" separators, absolute), owned
  // by `identity`, mode 0644.
  File& add(std::u16string_view path, std::string bytes);
  void remove(std::u16string_view path);
  // The entry of the folder at `path`, made when missing (owned by
  // `identity`, mode 0755).
  Ownership& addFolder(std::u16string_view path);
  // A symbolic link at `path` to `target`, owned by `identity`.
  Link& addLink(std::u16string_view path, std::u16string target);

  std::unique_ptr<InputFile> openRead(std::u16string_view path, std::u16string& error) override;
  // The new contents take the file's place when the output file is closed.
  // Refused for a folder and where no folder holds the path.
  std::unique_ptr<OutputFile> openWrite(std::u16string_view path, WriteTarget target,
                                        std::u16string& error) override;
  // Every lock is granted at once: a file system in memory has one user.
  std::unique_ptr<FileLock> lockExclusive(std::u16string_view path, std::u16string& error) override;
  bool isOrdinaryFile(std::u16string_view path) override;
  std::unique_ptr<DirectoryListing> listFiles(std::u16string_view directory, std::u16string_view suffix,
                                              std::u16string& error) override;
  std::optional<FileStatus> status(std::u16string_view path, std::u16string& error) override;
  bool createFolders(std::u16string_view path, std::u16string& error) override;
  // By the permission bits of the owner, group or others class the user
  // falls in; root may write into any folder.
  bool mayWriteInto(std::u16string_view folder) override;
  FileUser user() override { return identity; }
  std::unique_ptr<InputFile> openInspected(std::u16string_view path, const PathInspector& inspect,
                                           std::u16string& error) override;

  // Files opened and not yet closed, of both kinds.
  int openFiles() const { return openFiles_; }

  FileUser identity{1000, 1000, true};
  std::map<std::u16string, File, std::less<>> files;
  std::map<std::u16string, Ownership, std::less<>> folders;
  std::map<std::u16string, Link, std::less<>> links;

 private:
  bool isFolder(std::u16string_view path) const;
  FileStatus statusOf(std::u16string_view resolved) const;
  Ownership ownedByIdentity(std::uint32_t mode) const { return {identity.user, identity.group, mode}; }
  // Where `path` leads after its links are followed, showing every step to
  // `inspect` when given; nothing with `error` when a step is missing.
  std::optional<std::u16string> resolve(std::u16string_view path, const PathInspector* inspect,
                                        std::u16string& error) const;

  int openFiles_ = 0;
};

}  // namespace kismo::testing
