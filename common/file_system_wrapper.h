// A file system that hands every call to another one. A test that needs one
// fault derives from it and overrides the one call that fails; everything
// else stays real.
#pragma once

#include "common/file_system.h"

namespace kismo {

// exists() and readWholeFile() are not virtual, so they are not forwarded: they run on this object
// and reach the target through the overrides below. A derived class that makes openRead fail thus
// makes readWholeFile fail too. Calls that the target makes on itself do not come back here, so
// its own work does not meet the fault.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  // Lets a derived class or a test reach the target past the overrides.
  FileSystem& target() { return target_; }

  std::unique_ptr<InputFile> openRead(std::u16string_view path, std::u16string& error) override {
    return target_.openRead(path, error);
  }
  std::unique_ptr<OutputFile> openWrite(std::u16string_view path, WriteTarget kind,
                                        std::u16string& error) override {
    return target_.openWrite(path, kind, error);
  }
  std::unique_ptr<FileLock> lockExclusive(std::u16string_view path, std::u16string& error) override {
    return target_.lockExclusive(path, error);
  }
  bool isOrdinaryFile(std::u16string_view path) override { return target_.isOrdinaryFile(path); }
  std::optional<std::u16string> writeDestination(std::u16string_view path, std::u16string& error) override {
    return target_.writeDestination(path, error);
  }
  std::u16string resolveLinks(std::u16string_view path) override { return target_.resolveLinks(path); }
  // The base version reports success without doing anything, so leaving this out would compile and
  // yet never flush. The same holds for the other calls with a default body: each needs its
  // override here to reach the target.
  bool flush(std::u16string_view folder, std::u16string& error) override { return target_.flush(folder, error); }
  std::unique_ptr<DirectoryListing> listFiles(std::u16string_view directory, std::u16string_view suffix,
                                              std::u16string& error) override {
    return target_.listFiles(directory, suffix, error);
  }
  std::optional<FileStatus> status(std::u16string_view path, std::u16string& error) override {
    return target_.status(path, error);
  }
  bool createFolders(std::u16string_view path, std::u16string& error) override {
    return target_.createFolders(path, error);
  }
  bool mayWriteInto(std::u16string_view folder) override { return target_.mayWriteInto(folder); }
  FileUser user() override { return target_.user(); }
  std::unique_ptr<InputFile> openInspected(std::u16string_view path, const PathInspector& inspect,
                                           std::u16string& error) override {
    return target_.openInspected(path, inspect, error);
  }

 private:
  // Not owned; the target must outlive the wrapper.
  FileSystem& target_;
};

}  // namespace kismo
