#include "testing/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kismo::testing {
namespace {

// Keeps the count of open files right for as long as a file object lives.
class OpenFileCount {
 public:
  explicit OpenFileCount(int& count) : count_(count) { ++count_; }
  ~OpenFileCount() { --count_; }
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
    position_ = offset;
    return true;
  }

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const std::string& bytes = *file_.bytes;
    const auto length = static_cast<std::int64_t>(bytes.size());
    if (file_.largestRead != 0) size = std::min(size, file_.largestRead);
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

}  // namespace

MemoryFileSystem::File& MemoryFileSystem::add(std::u16string_view path, std::string bytes) {
  File& file = files[std::u16string(path)];
  file = File{};
  file.bytes = std::make_shared<std::string>(std::move(bytes));
  return file;
}

void MemoryFileSystem::remove(std::u16string_view path) {
  if (const auto found = files.find(path); found != files.end()) files.erase(found);
}

std::unique_ptr<InputFile> MemoryFileSystem::openRead(std::u16string_view path, std::u16string& error) {
  const auto found = files.find(path);
  if (found == files.end()) {
    error = u"No such file or directory";
    return nullptr;
  }
  if (found->second.refuseOpening) {
    error = u"Permission denied";
    return nullptr;
  }
  return std::make_unique<MemoryInputFile>(found->second, openFiles_);
}

std::unique_ptr<OutputFile> MemoryFileSystem::openWrite(std::u16string_view path, WriteTarget,
                                                        std::u16string&) {
  return std::make_unique<MemoryOutputFile>(*this, std::u16string(path), openFiles_);
}

std::unique_ptr<FileLock> MemoryFileSystem::lockExclusive(std::u16string_view, std::u16string&) {
  return std::make_unique<FileLock>();
}

bool MemoryFileSystem::isOrdinaryFile(std::u16string_view path) { return files.contains(path); }

std::unique_ptr<DirectoryListing> MemoryFileSystem::listFiles(std::u16string_view directory,
                                                              std::u16string_view suffix, std::u16string&) {
  std::u16string prefix(directory);
  if (prefix.empty() || prefix.back() != u'/') prefix += u'/';
  std::vector<std::u16string> names;
  for (const auto& [path, file] : files) {
    if (!path.starts_with(prefix)) continue;
    const std::u16string_view name = std::u16string_view(path).substr(prefix.size());
    if (name.empty() || name.front() == u'.' || name.find(u'/') != name.npos || !name.ends_with(suffix)) continue;
    names.emplace_back(name);
  }
  return std::make_unique<MemoryListing>(std::move(names));
}

}  // namespace kismo::testing
