#include "tools/fortune_index/fortune_import.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "common/text.h"
#include "tools/fortune_index/import_record.h"
#include "tools/fortune_index/index_encoding.h"
#include "tools/fortune_index/index_file.h"

namespace kismo::fortune_index {
namespace {

namespace fs = std::filesystem;

// The most of a record that is read: far more than the lines of the
// largest collection take.
constexpr std::size_t kLargestRecord = std::size_t{16} << 20;

// A database found in the source: its text's path below the source folder.
struct SourceDatabase {
  std::string relativePath;
  std::string flatName;
};

std::optional<IndexHeader> readHeader(FileSystem& files, const std::string& path) {
  std::u16string why;
  auto file = files.openRead(decodePath(path), why);
  if (!file) return std::nullopt;
  std::string bytes(index_layout::kHeaderSize, '\0');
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

fs::file_status statusOf(const fs::path& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored);
}

// `inner` is `outer` or lies below it.
bool within(const fs::path& inner, const fs::path& outer) {
  const auto [stop, rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return stop == outer.end();
}

// The fingerprint of a regular file's contents; nothing when it cannot be
// read.
std::optional<Fingerprint> fingerprintFile(FileSystem& files, const fs::path& path) {
  std::u16string why;
  auto file = files.openRead(decodePath(path.string()), why);
  if (!file) return std::nullopt;
  Fingerprint print;
  char buffer[65536];
  for (;;) {
    const auto count = file->read(buffer, sizeof buffer);
    if (count < 0) return std::nullopt;
    if (count == 0) return print;
    print.add(std::string_view(buffer, static_cast<std::size_t>(count)));
  }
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
    bool allWell = true;
    if (!openDestination() || !readRecord(allWell)) return false;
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
  // Makes the destination folder when needed and settles where it is: a
  // symbolic link there is followed only where a save would follow it, so
  // a link another user planted in a shared folder does not lead the
  // import into a folder of the caller's choosing. The destination may not
  // be the source, nor, when subfolders are imported, lie in it.
  bool openDestination() {
    std::u16string why;
    const auto folder = files_.writeDestination(decodePath(destination_.string()), why);
    if (!folder) return failure("cannot import into " + destination_.string() + ": " + encodeUtf8(why));
    folder_ = encodePath(*folder);
    std::error_code code;
    fs::create_directories(folder_, code);
    if (code) return failure("cannot create " + destination_.string() + ": " + code.message());
    if (!fs::is_directory(statusOf(folder_))) {
      return failure("cannot import into " + destination_.string() + ": not a folder");
    }
    const auto source = fs::canonical(source_, code);
    const auto destination = fs::canonical(folder_, code);
    if (code) return failure("cannot import into " + destination_.string() + ": " + code.message());
    if (source == destination) {
      return failure(source_.string() + " and " + destination_.string() + " are the same directory");
    }
    if (options_.recursive && within(destination, source)) {
      return failure(destination_.string() + " lies inside " + source_.string() +
                     ", whose subfolders are imported: the import would take in its own copies");
    }
    return true;
  }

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

    const std::string& name = database.flatName;
    const auto earlier = record_.find(name);
    if (earlier != record_.end() && earlier->second.source != source_.string()) {
      return skip(shown, "the name is taken by the import from " + earlier->second.source);
    }
    std::string error;
    auto copy = stageCopy(text, name, *header, error);
    if (!copy) return failure(error);
    const ImportedDatabase* recorded = earlier == record_.end() ? nullptr : &earlier->second;
    const bool textIsOurs = mayReplace(placeOf(name), recorded, recorded ? recorded->text : std::nullopt,
                                       copy->record.text);
    if (!textIsOurs || !mayReplace(placeOf(name + ".dat"), recorded, recorded ? recorded->index : std::nullopt,
                                   copy->record.index)) {
      if (!recorded) return failure(shownPath(name).string() + " exists and was not imported; left alone");
      record_.erase(earlier);
      return failure(shownPath(name).string() + " was changed after it was imported; kept as it is (remove it" +
                     " and its index to import it again)");
    }
    if (!storeCopy(*copy, name, error)) return failure(error);
    record_[name] = copy->record;

    ++imported_;
    fortunes_ += copy->index.count();
    if (!options_.silent) {
      out_ << name << ": " << copy->index.count() << " fortunes, delimiter "
           << describeDelimiter(copy->index.delimiter) << (copy->index.flags ? ", rotated" : "")
           << " (from a version " << header->version << " index)\n";
    }
    return true;
  }

  // Whether the import may put new contents at `path`: nothing is there, or
  // a regular file that holds what the import wrote (`written`, from the
  // record) or what it would write now (`now`; replacing that loses
  // nothing, and it is what an interrupted import leaves). A symbolic link
  // is taken only where the record says nothing of what was written there:
  // imports of earlier versions linked texts instead of copying them.
  bool mayReplace(const fs::path& path, const ImportedDatabase* recorded, const std::optional<Fingerprint>& written,
                  const std::optional<Fingerprint>& now) {
    const auto status = statusOf(path);
    if (!fs::exists(status)) return true;
    if (fs::is_symlink(status)) return !written;
    const auto present = contentsOf(path);
    return present && (present == now || (recorded && present == written));
  }

  // The fingerprint of the regular file at `path`, never through a link.
  std::optional<Fingerprint> contentsOf(const fs::path& path) {
    if (!fs::is_regular_file(statusOf(path))) return std::nullopt;
    return fingerprintFile(files_, path);
  }

  // A database's new copy, written aside, and its index.
  struct StagedCopy {
    std::unique_ptr<OutputFile> text;
    FortuneIndex index;
    ImportedDatabase record;  // what the copy and its index hold
  };

  // Copies the text beside its place in pieces, indexing the very bytes it
  // writes, so that the index fits the copy even when the source changes
  // meanwhile. A text larger than an index can describe is refused before
  // anything is copied.
  std::optional<StagedCopy> stageCopy(const fs::path& text, const std::string& name, const IndexHeader& header,
                                      std::string& error) {
    std::error_code code;
    const auto size = fs::file_size(text, code);
    if (!code && size > kLargestTextSize) {
      error = tooLargeMessage(text.string());
      return std::nullopt;
    }
    std::u16string why;
    const auto input = files_.openRead(decodePath(text.string()), why);
    if (!input) {
      error = "cannot read " + text.string() + ": " + encodeUtf8(why);
      return std::nullopt;
    }
    StagedCopy copy;
    copy.text = files_.openWrite(decodePath(placeOf(name).string()), WriteTarget::fileInsteadOfLink, why);
    if (!copy.text) {
      error = "cannot write " + shownPath(name).string() + ": " + encodeUtf8(why);
      return std::nullopt;
    }
    Fingerprint& textPrint = copy.record.text.emplace();
    auto index = indexText(*input, text.string(), header.delimiter, error,
                           [&](std::string_view piece, std::string& failure) {
                             textPrint.add(piece);
                             if (copy.text->write(piece)) return true;
                             failure = "cannot write " + shownPath(name).string() + ": " +
                                       encodeUtf8(copy.text->error());
                             return false;
                           });
    if (!index) return std::nullopt;
    index->flags = header.flags & kRotatedFlag;
    copy.record.source = source_.string();
    copy.record.index = fingerprintOf(encodeIndex(*index));
    copy.index = std::move(*index);
    return copy;
  }

  // Puts the staged copy in its place, then its index, each replacing the
  // old file only once it is complete. Files that already hold the same
  // bytes are left as they are. The disk is waited for once, before the
  // record is written, rather than for each file.
  bool storeCopy(StagedCopy& copy, const std::string& name, std::string& error) {
    const bool sameText = contentsOf(placeOf(name)) == copy.record.text;
    if (!sameText && !copy.text->closeUnflushed()) {
      error = "cannot write " + shownPath(name).string() + ": " + encodeUtf8(copy.text->error());
      return false;
    }
    copy.text.reset();
    if (sameText && contentsOf(placeOf(name + ".dat")) == copy.record.index) return true;
    return writeIndexFile(files_, copy.index, placeOf(name + ".dat").string(), error, Flush::later);
  }

  // Whether the files of `name` still hold what the import wrote, so that
  // they may be removed; a missing file counts as such, and so does a
  // symbolic link where an import of an earlier version recorded nothing.
  bool stillAsImported(const std::string& name, const ImportedDatabase& imported) {
    return mayReplace(placeOf(name), &imported, imported.text, std::nullopt) &&
           mayReplace(placeOf(name + ".dat"), &imported, imported.index, std::nullopt);
  }

  // Removes the copies of this source's databases that are no longer there,
  // unless they were changed since.
  bool removeVanished(const std::set<std::string>& present) {
    bool allWell = true;
    for (auto entry = record_.begin(); entry != record_.end();) {
      const auto& [name, imported] = *entry;
      if (imported.source != source_.string() || present.contains(name)) {
        ++entry;
        continue;
      }
      if (!stillAsImported(name, imported)) {
        allWell = failure(shownPath(name).string() + " was changed after it was imported; kept, though " +
                          "its database is gone from the source");
        entry = record_.erase(entry);
        continue;
      }
      std::error_code code;
      fs::remove(placeOf(name + ".dat"), code);  // the index first: no reader finds a text without it
      if (!code) fs::remove(placeOf(name), code);
      if (code) {
        allWell = failure("cannot remove " + shownPath(name).string() + ": " + code.message());
        ++entry;
        continue;
      }
      ++removed_;
      if (!options_.silent) out_ << "removed " << name << ": gone from the source\n";
      entry = record_.erase(entry);
    }
    return allWell;
  }

  // Reads the record of earlier imports; false when it cannot be read, and
  // then nothing is imported. Lines it cannot obey (a name that is not a
  // plain file name of the destination) are reported, which clears
  // `allWell`, and dropped, so nothing outside the destination is ever
  // touched on their account.
  bool readRecord(bool& allWell) {
    const fs::path path = placeOf(kRecordName);
    if (!fs::exists(statusOf(path))) return true;
    std::u16string why;
    auto file = files_.isOrdinaryFile(decodePath(path.string())) ? files_.openRead(decodePath(path.string()), why)
                                                                 : nullptr;
    if (!file) return failure("cannot read " + shownPath(kRecordName).string() + ": " +
                              (why.empty() ? "not an ordinary file" : encodeUtf8(why)));
    std::string text;
    char buffer[65536];
    for (std::ptrdiff_t count; (count = file->read(buffer, sizeof buffer)) != 0;) {
      if (count < 0) return failure("cannot read " + shownPath(kRecordName).string() + ": " + encodeUtf8(file->error()));
      text.append(buffer, static_cast<std::size_t>(count));
      if (text.size() > kLargestRecord) {
        return failure(shownPath(kRecordName).string() + " is larger than " + std::to_string(kLargestRecord) +
                       " bytes; not read");
      }
    }
    std::vector<std::string> rejected;
    record_ = parseRecord(text, rejected);
    for (const auto& line : rejected) allWell = failure(shownPath(kRecordName).string() + ": " + line + "; ignored");
    return true;
  }

  // Writes the record once every copy it names is on the disk.
  bool writeRecord() {
    std::u16string why;
    if (!files_.flush(decodePath(folder_.string()), why)) {
      return failure("cannot flush " + destination_.string() + " to the disk: " + encodeUtf8(why));
    }
    const auto path = placeOf(kRecordName);
    const auto file = files_.openWrite(decodePath(path.string()), WriteTarget::fileInsteadOfLink, why);
    if (file && file->write(formatRecord(record_)) && file->close()) return true;
    return failure("cannot write " + shownPath(kRecordName).string() + ": " +
                   encodeUtf8(file ? file->error() : why));
  }

  // A file of the destination: where it is, and how messages name it.
  fs::path placeOf(const std::string& name) const { return folder_ / name; }
  fs::path shownPath(const std::string& name) const { return destination_ / name; }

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
  fs::path folder_;  // the destination with a link at its end followed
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
