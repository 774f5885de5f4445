/*
 * Counts openings and bytes per path while passing calls on to the wrapped file system. openRead
 * counts under the path exactly as given and returns a file that adds to that same entry whenever
 * a read delivers bytes. These files refer into uses_, so the file system object must outlive
 * them.
 */
#include "testing/counting_file_system.h"

namespace kismo::testing {
namespace {

class CountingInputFile final : public InputFile {
 public:
  CountingInputFile(std::unique_ptr<InputFile> file, CountingFileSystem::Use& use)
      : file_(std::move(file)), use_(use) {}

  bool seek(std::int64_t offset) override { return file_->seek(offset); }
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const auto count = file_->read(buffer, size);
    if (count > 0) use_.bytesRead += count;
    return count;
  }
  std::u16string error() const override { return file_->error(); }

 private:
  std::unique_ptr<InputFile> file_;
  // Stays valid while other paths are added, because inserting into a std::map moves no entries.
  CountingFileSystem::Use& use_;
};

}  // namespace

std::unique_ptr<InputFile> CountingFileSystem::openRead(std::u16string_view path, std::u16string& error) {
  auto& use = uses_[std::u16string(path)];
  // Counted before either way of failing, so refused openings show up too.
  ++use.opens;
  if (const auto failure = failOpening.find(path); failure != failOpening.end()) {
    error = failure->second;
    return nullptr;
  }
  auto file = FileSystemWrapper::openRead(path, error);
  if (!file) return nullptr;
  return std::make_unique<CountingInputFile>(std::move(file), use);
}

std::unique_ptr<DirectoryListing> CountingFileSystem::listFiles(std::u16string_view directory,
                                                                std::u16string_view suffix, std::u16string& error) {
  ++listings;
  return FileSystemWrapper::listFiles(directory, suffix, error);
}

CountingFileSystem::Use CountingFileSystem::use(std::u16string_view path) const {
  // Uses find because operator[] would add an entry for a path that was not opened.
  const auto found = uses_.find(path);
  return found == uses_.end() ? Use{} : found->second;
}

int CountingFileSystem::totalOpens() const {
  int total = 0;
  for (const auto& [path, use] : uses_) total += use.opens;
  return total;
}

}  // namespace kismo::testing
