#include "server/fortune_catalogue.h"

#include <optional>

#include "common/path_separator.h"
#include "server/index_file.h"
#include "server/server_messages.h"

namespace kismo {
namespace {

constexpr std::u16string_view kIndexSuffix = u".dat";

FortuneFileRec recordFor(const std::u16string& path, std::u16string_view indexName) {
  FortuneFileRec rec;
  rec.sDatFile = path + std::u16string(indexName);
  rec.sTextFile = path + std::u16string(indexName.substr(0, indexName.size() - kIndexSuffix.size()));
  return rec;
}

// The recorded lengths can hold a fortune of the window's lengths.
bool meetsWindow(const FortuneFileRec& rec, const LengthWindow& window) {
  return rec.lLongLen >= window.iMinLen && rec.lShortLen < window.iMaxLen;
}

// The one named database, when its index is an ordinary file with a usable
// header; nothing otherwise.
std::optional<FortuneFileRec> namedDatabase(const CatalogueRequest& request, const std::u16string& path,
                                            FileSystem& files) {
  FortuneFileRec rec = recordFor(path, request.sUseFile + std::u16string(kIndexSuffix));
  if (!files.isOrdinaryFile(rec.sDatFile) || !bReadDatHeader(files, rec)) return std::nullopt;
  return rec;
}

// The fortune directory as the client wrote it, for messages; the root
// directory when it is empty, as the scan takes it.
std::u16string folderName(std::u16string_view sDir) {
  return sDir.empty() ? std::u16string(1, kDirectorySeparator) : std::u16string(sDir);
}

// Scans the folder at `path`, the working path with its links resolved;
// messages name the folder as the client wrote it.
bool scanDirectory(const CatalogueRequest& request, const std::u16string& path, FileSystem& files,
                   EventYield& events, std::vector<FortuneFileRec>& catalogue, std::u16string& sLastError) {
  std::u16string error;
  const auto listing = files.listFiles(path, kIndexSuffix, error);
  if (!listing) {
    sLastError = errorMessage(u"bGetFortuneFiles", pathError(folderName(request.sDir), error));
    return false;
  }
  bool rejectedForSize = false;
  while (const auto name = listing->nextName()) {
    events.yield();
    FortuneFileRec rec = recordFor(path, *name);
    if (!bReadDatHeader(files, rec)) continue;
    if (meetsWindow(rec, request.window)) {
      catalogue.push_back(std::move(rec));
    } else {
      rejectedForSize = true;
    }
  }
  if (!catalogue.empty()) return true;
  sLastError = rejectedForSize ? u"ZELNOR: No fortunes of specified size can be found!"
                               : u"ZELNOR: No fortune data files found in " + workingPath(request.sDir);
  return false;
}

bool build(const CatalogueRequest& request, FileSystem& files, EventYield& events,
           std::vector<FortuneFileRec>& catalogue, std::u16string& sLastError) {
  // The folder is resolved once, so that every index and text this
  // catalogue names lies in the same folder even when the fortune directory
  // is a link that is switched to another folder meanwhile.
  const std::u16string path = workingPath(files.resolveLinks(workingPath(request.sDir)));
  if (!request.sUseFile.empty()) {
    if (auto named = namedDatabase(request, path, files)) {
      if (meetsWindow(*named, request.window)) {
        catalogue.push_back(std::move(*named));
        return true;
      }
      sLastError = u"ZELNOR: No fortunes of specified length can be found in " + request.sUseFile + u" !";
      return false;
    }
  }
  return scanDirectory(request, path, files, events, catalogue, sLastError);
}

}  // namespace

std::u16string workingPath(std::u16string_view sDir) {
  std::u16string path(sDir);
  if (path.empty() || !isDirectorySeparator(path.back())) path += kDirectorySeparator;
  return path;
}

bool bGetFortuneFiles(const CatalogueRequest& request, FileSystem& files, EventYield& events,
                      std::vector<FortuneFileRec>& FortuneFiles, std::u16string& sLastError) {
  FortuneFiles.clear();
  try {
    if (build(request, files, events, FortuneFiles, sLastError)) return true;
  } catch (const std::exception& error) {
    sLastError = errorMessage(u"bGetFortuneFiles", describeError(error));
  }
  FortuneFiles.clear();
  return false;
}

}  // namespace kismo
