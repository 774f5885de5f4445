#include "tools/fortune_index/fortune_import.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/text.h"
#include "tools/fortune_index/index_encoding.h"
#include "tools/fortune_index/index_file.h"

namespace kismo::fortune_index {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordName = ".kismo-imports";

// A database found in the source: its text's path below the source folder.
struct SourceDatabase {
  std::string relativePath;
  std::string flatName;
};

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

bool holdsControlCharacter(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

bool isLink(const fs::path& path) {
  std::error_code ignored;
  return fs::is_symlink(fs::symlink_status(path, ignored));
}

bool occupied(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// The record of earlier imports: a line "NAME<TAB>SOURCE" per database.
using ImportRecord = std::map<std::string, std::string>;

ImportRecord readRecord(FileSystem& files, const fs::path& destination) {
  ImportRecord record;
  const auto text = files.readWholeFile(decodePath((destination / kRecordName).string()));
  if (!text) return record;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos && tab > 0) record[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return record;
}

class Importer {
 public:
  Importer(FileSystem& files, fs::path source, fs::path destination, const ImportOptions& options,
           std::ostream& out, std::ostream& errors)
      : files_(files), source_(std::move(source)), destination_(std::move(destination)),
        options_(options), out_(out), errors_(errors) {}

  bool run() {
    std::string error;
    std::vector<SourceDatabase> databases;
    if (!findDatabases(databases, error)) return failure("cannot list " + source_.string() + ": " + error);
    std::error_code code;
    fs::create_directories(destination_, code);
    if (code) return failure("cannot create " + destination_.string() + ": " + code.message());
    if (fs::equivalent(source_, destination_, code)) {
      return failure(source_.string() + " and " + destination_.string() + " are the same directory");
    }
    record_ = readRecord(files_, destination_);
    bool allWell = true;
    std::set<std::string> present;
    for (const auto& database : databases) {
      present.insert(database.flatName);
      allWell = importOne(database) && allWell;
    }
    allWell = removeVanished(present) && allWell;
    allWell = writeRecord() && allWell;
    if (!options_.silent) {
      out_ << "Imported " << imported_ << (imported_ == 1 ? " database" : " databases") << " with "
           << fortunes_ << " fortunes into " << destination_.string() << "; removed " << removed_
           << "; skipped " << skipped_ << ".\n";
    }
    return allWell;
  }

 private:
  // Every "NAME.dat" of the source folder, and of its subfolders when
  // recursive, in the order of their paths.
  bool findDatabases(std::vector<SourceDatabase>& databases, std::string& error) {
    std::vector<fs::path> folders{fs::path()};
    if (options_.recursive) {
      std::error_code code;
      fs::recursive_directory_iterator walk(source_, fs::directory_options::skip_permission_denied, code);
      if (code) {
        error = code.message();
        return false;
      }
      for (auto end = fs::recursive_directory_iterator(); walk != end; walk.increment(code)) {
        if (code) break;
        const auto name = walk->path().filename().string();
        if (name.starts_with('.')) {
          if (walk->is_directory(code)) walk.disable_recursion_pending();
          continue;
        }
        if (walk->is_directory(code) && !walk->is_symlink(code)) {
          folders.push_back(walk->path().lexically_relative(source_));
        }
      }
    }
    for (const auto& folder : folders) {
      std::u16string why;
      auto listing = files_.listFiles(decodePath((source_ / folder).string()), u".dat", why);
      if (!listing) {
        if (folder.empty()) {
          error = encodeUtf8(why);
          return false;
        }
        skip((source_ / folder).string(), "cannot be listed: " + encodeUtf8(why));
        continue;
      }
      while (auto name = listing->nextName()) {
        const auto indexName = encodePath(*name);
        const auto text = indexName.substr(0, indexName.size() - 4);
        const auto relative = (folder / text).string();
        databases.push_back({relative, flattenedName(relative)});
      }
    }
    std::sort(databases.begin(), databases.end(),
              [](const SourceDatabase& a, const SourceDatabase& b) { return a.relativePath < b.relativePath; });
    return true;
  }

  bool importOne(const SourceDatabase& database) {
    const std::string& shown = database.relativePath;
    const fs::path text = source_ / database.relativePath;
    if (fs::path(shown).filename().empty() || !files_.isOrdinaryFile(decodePath(text.string()))) {
      return skip(shown + ".dat", "no text file beside it");
    }
    if (holdsControlCharacter(shown)) return skip(shown, "its name holds a control character");
    const auto header = readHeader(files_, text.string() + ".dat");
    if (!header) return skip(shown + ".dat", "not a fortune index (no complete header)");

    const fs::path target = destination_ / database.flatName;
    const auto earlier = record_.find(database.flatName);
    if (earlier != record_.end() && earlier->second != source_.string()) {
      return skip(shown, "the name is taken by the import from " + earlier->second);
    }
    if (earlier == record_.end() && occupied(target) && !isLink(target)) {
      return failure(target.string() + " exists and was not imported; left alone");
    }

    std::string error;
    const auto index = copyWithIndex(text, target, *header, error);
    if (!index) return failure(error);
    record_[database.flatName] = source_.string();

    ++imported_;
    fortunes_ += index->count();
    if (!options_.silent) {
      out_ << database.flatName << ": " << index->count() << " fortunes, delimiter "
           << describeDelimiter(index->delimiter) << (index->flags ? ", rotated" : "")
           << " (from a version " << header->version << " index)\n";
    }
    return true;
  }

  // Copies the text beside its place under a hidden name, indexes that copy
  // (so the index fits the copy even when the source changes meanwhile),
  // then renames the copy into place and writes the index.
  std::optional<FortuneIndex> copyWithIndex(const fs::path& text, const fs::path& target,
                                            const IndexHeader& header, std::string& error) {
    const auto bytes = files_.readWholeFile(decodePath(text.string()));
    if (!bytes) {
      error = "cannot read " + text.string();
      return std::nullopt;
    }
    const fs::path staged = destination_ / (".import-" + target.filename().string());
    if (!writeWhole(staged, *bytes, error)) return std::nullopt;
    auto index = indexTextFile(files_, staged.string(), header.delimiter, error);
    std::error_code code;
    if (index) {
      index->flags = header.flags & kRotatedFlag;
      fs::rename(staged, target, code);
      if (code) error = "cannot rename " + staged.string() + ": " + code.message();
    }
    if (!index || code) {
      fs::remove(staged, code);
      return std::nullopt;
    }
    if (!writeIndexFile(files_, *index, target.string() + ".dat", error)) return std::nullopt;
    return index;
  }

  // Removes the copies of this source's databases that are no longer there.
  bool removeVanished(const std::set<std::string>& present) {
    bool allWell = true;
    for (auto entry = record_.begin(); entry != record_.end();) {
      if (entry->second != source_.string() || present.contains(entry->first)) {
        ++entry;
        continue;
      }
      std::error_code code;
      const fs::path target = destination_ / entry->first;
      fs::remove(target.string() + ".dat", code);  // the index first: no reader finds a text without it
      if (!code) fs::remove(target, code);
      if (code) {
        allWell = failure("cannot remove " + target.string() + ": " + code.message());
        ++entry;
        continue;
      }
      ++removed_;
      if (!options_.silent) out_ << "removed " << entry->first << ": gone from the source\n";
      entry = record_.erase(entry);
    }
    return allWell;
  }

  bool writeRecord() {
    std::string text;
    for (const auto& [name, source] : record_) text += name + "\t" + source + "\n";
    std::string error;
    return writeWhole(destination_ / kRecordName, text, error) || failure(error);
  }

  // Replaces the file at `path` with `bytes`, whole or not at all.
  bool writeWhole(const fs::path& path, std::string_view bytes, std::string& error) {
    std::u16string why;
    const auto file = files_.openWrite(decodePath(path.string()), WriteTarget::file, why);
    if (file && file->write(bytes) && file->close()) return true;
    error = "cannot write " + path.string() + ": " + encodeUtf8(file ? file->error() : why);
    return false;
  }

  bool skip(const std::string& name, const std::string& why) {
    ++skipped_;
    if (!options_.silent) out_ << "skipped " << name << ": " << why << "\n";
    return true;
  }

  bool failure(const std::string& message) {
    errors_ << "kismo-fortune-index: " << message << "\n";
    return false;
  }

  FileSystem& files_;
  const fs::path source_;
  const fs::path destination_;
  const ImportOptions options_;
  std::ostream& out_;
  std::ostream& errors_;
  ImportRecord record_;
  int imported_ = 0;
  int removed_ = 0;
  int skipped_ = 0;
  std::uint64_t fortunes_ = 0;
};

// An absolute folder path without "." or ".." parts or a trailing "/".
fs::path normalFolder(const std::string& path) {
  fs::path folder = fs::absolute(path).lexically_normal();
  return folder.has_filename() ? folder : folder.parent_path();
}

}  // namespace

std::string flattenedName(const std::string& relativePath) {
  std::string name;
  for (const char c : relativePath) {
    if (c == '%') {
      name += "%25";
    } else if (c == '/') {
      name += "%2F";
    } else {
      name += c;
    }
  }
  return name;
}

bool importDatabases(FileSystem& files, const std::string& source, const std::string& destination,
                     const ImportOptions& options, std::ostream& out, std::ostream& errors) {
  return Importer(files, normalFolder(source), normalFolder(destination), options, out, errors).run();
}

}  // namespace kismo::fortune_index
