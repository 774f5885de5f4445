#include "tools/fortune_index/fortune_import.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "common/text.h"
#include "tools/fortune_index/index_encoding.h"
#include "tools/fortune_index/index_file.h"
#include "tools/fortune_index/replace_link.h"

namespace kismo::fortune_index {
namespace {

namespace fs = std::filesystem;

std::optional<std::vector<std::string>> indexNames(FileSystem& files, const std::string& directory,
                                                   std::string& error) {
  std::u16string why;
  auto listing = files.listFiles(decodePath(directory), u".dat", why);
  if (!listing) {
    error = encodeUtf8(why);
    return std::nullopt;
  }
  std::vector<std::string> names;
  while (auto name = listing->nextName()) names.push_back(encodePath(*name));
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<IndexHeader> readHeader(FileSystem& files, const std::string& path) {
  std::u16string why;
  auto file = files.openRead(decodePath(path), why);
  if (!file) return std::nullopt;
  std::string bytes(kIndexHeaderSize, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const auto count = file->read(bytes.data() + filled, bytes.size() - filled);
    if (count <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(count);
  }
  return decodeIndexHeader(bytes);
}

bool isNonLink(const fs::path& path) {
  std::error_code ignored;
  const auto status = fs::symlink_status(path, ignored);
  return fs::exists(status) && !fs::is_symlink(status);
}

class Importer {
 public:
  Importer(FileSystem& files, fs::path source, fs::path destination, std::ostream& out,
           std::ostream& errors)
      : files_(files), source_(std::move(source)), destination_(std::move(destination)),
        out_(out), errors_(errors) {}

  bool run() {
    std::string error;
    const auto names = indexNames(files_, source_.string(), error);
    if (!names) return failure("cannot list " + source_.string() + ": " + error);
    std::error_code code;
    fs::create_directories(destination_, code);
    if (code) return failure("cannot create " + destination_.string() + ": " + code.message());
    if (fs::equivalent(source_, destination_, code)) {
      return failure(source_.string() + " and " + destination_.string() + " are the same directory");
    }
    bool allWell = true;
    for (const auto& name : *names) allWell = importOne(name.substr(0, name.size() - 4)) && allWell;
    out_ << "Imported " << imported_ << (imported_ == 1 ? " database" : " databases") << " with "
         << fortunes_ << " fortunes into " << destination_.string() << "; skipped " << skipped_
         << ".\n";
    return allWell;
  }

 private:
  bool importOne(const std::string& name) {
    const fs::path text = source_ / name;
    if (name.empty() || !files_.isOrdinaryFile(decodePath(text.string()))) {
      return skip(name + ".dat", "no text file beside it");
    }
    const auto header = readHeader(files_, text.string() + ".dat");
    if (!header) return skip(name + ".dat", "not a fortune index (no complete header)");
    const fs::path link = destination_ / name;
    if (isNonLink(link)) return failure(link.string() + " exists and is not a symbolic link; left alone");

    std::string error;
    auto index = indexTextFile(files_, text.string(), header->delimiter, error);
    if (!index) return failure(error);
    index->flags = header->flags & kRotatedFlag;
    if (!replaceSymlink(link.string(), text.string(), error)) {
      return failure("cannot link " + link.string() + ": " + error);
    }
    if (!writeIndexFile(files_, *index, link.string() + ".dat", error)) return failure(error);

    ++imported_;
    fortunes_ += index->count();
    out_ << name << ": " << index->count() << " fortunes, delimiter " << describeDelimiter(index->delimiter)
         << (index->flags ? ", rotated" : "") << " (from a version " << header->version << " index)\n";
    return true;
  }

  bool skip(const std::string& name, const std::string& why) {
    ++skipped_;
    out_ << "skipped " << name << ": " << why << "\n";
    return true;
  }

  bool failure(const std::string& message) {
    errors_ << "fortune-index: " << message << "\n";
    return false;
  }

  FileSystem& files_;
  const fs::path source_;
  const fs::path destination_;
  std::ostream& out_;
  std::ostream& errors_;
  int imported_ = 0;
  int skipped_ = 0;
  std::uint64_t fortunes_ = 0;
};

}  // namespace

bool importDatabases(FileSystem& files, const std::string& source, const std::string& destination,
                     std::ostream& out, std::ostream& errors) {
  return Importer(files, fs::absolute(source).lexically_normal(), fs::absolute(destination).lexically_normal(),
                  out, errors)
      .run();
}

}  // namespace kismo::fortune_index
