// A file system held in memory, for fuzz targets and tests that need files
// without touching the disk, or faults the disk cannot give on request:
// short reads, read errors after some bytes, files that refuse to open.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "common/file_system.h"

namespace kismo::testing {

class MemoryFileSystem final : public FileSystem {
 public:
  struct File {
    std::shared_ptr<std::string> bytes;  // shared with the files open on it
    std::size_t largestRead = 0;   // 0: as much as asked; else reads return at most this many bytes
    std::ptrdiff_t failReadAt = -1;  // a read that reaches this offset fails with an I/O error
    bool refuseOpening = false;      // openRead fails with "Permission denied"
  };

  // Adds or replaces the file at `path` ("/" separators, absolute).
  File& add(std::u16string_view path, std::string bytes);
  void remove(std::u16string_view path);

  std::unique_ptr<InputFile> openRead(std::u16string_view path, std::u16string& error) override;
  // The new contents take the file's place when the output file is closed.
  std::unique_ptr<OutputFile> openWrite(std::u16string_view path, WriteTarget target,
                                        std::u16string& error) override;
  // Every lock is granted at once: a file system in memory has one user.
  std::unique_ptr<FileLock> lockExclusive(std::u16string_view path, std::u16string& error) override;
  bool isOrdinaryFile(std::u16string_view path) override;
  std::unique_ptr<DirectoryListing> listFiles(std::u16string_view directory, std::u16string_view suffix,
                                              std::u16string& error) override;

  // Files opened and not yet closed, of both kinds.
  int openFiles() const { return openFiles_; }

  std::map<std::u16string, File, std::less<>> files;

 private:
  int openFiles_ = 0;
};

}  // namespace kismo::testing
