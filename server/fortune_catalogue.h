// The catalogue: the fortune databases a draw picks from. It is built from a
// directory by the databases' index files (names ending in ".dat"), keeping
// those whose header is readable, of version 1, and whose recorded length
// range can hold a fortune of the wanted length. A client may name one
// database instead; when that one is missing or unreadable, the whole
// directory is used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/event_yield.h"
#include "common/file_system.h"
#include "server/fortune_file_rec.h"
#include "server/length_window.h"

namespace kismo {

// What a build reads of a Fortune object's settings, copied so that a
// property write during the build's yields cannot pull them away.
struct CatalogueRequest {
  std::u16string sDir;      // the fortune directory as written
  std::u16string sUseFile;  // base name of the one database to use, or empty
  LengthWindow window;
};

// The directory with one separator after it (kDirectorySeparator, unless it
// already ends in one); an empty directory is the root, "/" or "\".
std::u16string workingPath(std::u16string_view sDir);

// Builds the catalogue into FortuneFiles, yielding to event processing once
// per listed name. False when no usable database was found, with the reason
// in sLastError; FortuneFiles is then empty.
bool bGetFortuneFiles(const CatalogueRequest& request, FileSystem& files, EventYield& events,
                      std::vector<FortuneFileRec>& FortuneFiles, std::u16string& sLastError);

}  // namespace kismo
