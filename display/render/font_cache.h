// What fontconfig answered on earlier runs, kept in a file of the user's
// cache folder, so that a window opens its font with FreeType directly and
// starts fontconfig (which reads dozens of configuration files) only when an
// answer is missing or may have changed.
//
// The file remembers, for each font request (family, pixel size and the
// program asking, whose name the configuration may test), the font file the
// request matched and, character by character, the fallback file that drew
// a character the matched font lacks and the colour font that draws one in
// its emoji presentation. It also remembers what can change
// those answers: the configuration files and folders fontconfig read, the
// font folders it scanned, the places a user's own configuration would be
// read from (present or not), the environment fontconfig reads, and each
// remembered font file's change time and size. When any of them differs,
// every answer is dropped and fontconfig answers again. A missing, corrupt
// or unreadable file counts as empty, and a file that cannot be written is
// left as it is: the cache can make a start slower than before, never
// different.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "display/layer/scene.h"

namespace kismo::render {

// A face of a font file; an empty path stands for "no font has it".
struct FaceFile {
  std::string path;
  int index = 0;

  friend bool operator==(const FaceFile&, const FaceFile&) = default;
};

class FontCache {
 public:
  // The cache kept in `file`; an empty name keeps nothing.
  explicit FontCache(std::string file);

  // $XDG_CACHE_HOME/kismo/fonts (~/.cache/kismo/fonts).
  static std::string userFile();

  // True when the answers loaded still hold; false when fontconfig must
  // be started and restart() called.
  bool current() const { return current_; }

  // The face a request matched, or the first of fontconfig's fonts for it
  // (a colour font, when `colourOnly`) that has `character`; nothing when
  // the cache does not know.
  std::optional<FaceFile> match(const FontRequest& request) const;
  std::optional<FaceFile> fallback(const FontRequest& request, char32_t character, bool colourOnly) const;

  void rememberMatch(const FontRequest& request, const FaceFile& face);
  void rememberFallback(const FontRequest& request, char32_t character, bool colourOnly, const FaceFile& face);

  // Starts afresh once fontconfig has read its configuration and fonts,
  // beginning at `started`: `read` are the configuration files and folders
  // and the font folders it reports.
  void restart(const std::vector<std::string>& read, std::timespec started);

  // Writes the file when it learnt something since it was read or written.
  void save();

 private:
  // A path's change time, or nothing when nothing is there.
  using ChangeTime = std::optional<std::timespec>;

  struct Entry {
    std::string program;
    std::string family;
    double pixelSize = 0;
    int match = -1;  // index into faces_; -1 for none
    // The same for each character: any font, and colour fonts only.
    std::map<char32_t, int> fallbacks[2];
  };

  bool load(const std::string& text);
  Entry* find(const FontRequest& request);
  const Entry* find(const FontRequest& request) const;
  Entry& entryFor(const FontRequest& request);
  int faceNumber(const FaceFile& face);
  std::optional<FaceFile> faceAt(int number) const;
  std::optional<std::string> text() const;

  std::string file_;
  bool current_ = false;
  bool changed_ = false;
  std::timespec started_{};
  std::vector<std::pair<std::string, ChangeTime>> watched_;
  std::vector<FaceFile> faces_;
  std::vector<Entry> entries_;
};

}  // namespace kismo::render
