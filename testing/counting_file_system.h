// A file system for tests that counts what is opened, read and listed, and
// refuses to open chosen paths; every other call goes to the file system it
// wraps (the real one unless told otherwise, or a MemoryFileSystem).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "common/file_system_wrapper.h"

namespace kismo::testing {

class CountingFileSystem final : public FileSystemWrapper {
 public:
  explicit CountingFileSystem(FileSystem& target = systemFileSystem()) : FileSystemWrapper(target) {}

  struct Use {
    int opens = 0;
    std::int64_t bytesRead = 0;
  };

  std::unique_ptr<InputFile> openRead(std::u16string_view path, std::u16string& error) override;
  std::unique_ptr<DirectoryListing> listFiles(std::u16string_view directory, std::u16string_view suffix,
                                              std::u16string& error) override;

  // The openings for reading and the bytes read at `path`, failed ones included.
  Use use(std::u16string_view path) const;
  int totalOpens() const;

  std::map<std::u16string, std::u16string, std::less<>> failOpening;  // path -> error text
  int listings = 0;

 private:
  std::map<std::u16string, Use, std::less<>> uses_;
};

}  // namespace kismo::testing
