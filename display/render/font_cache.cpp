/*
 * Keeps fontconfig's answers in memory and in a tab-separated text file, so that a later run can
 * reuse them. The constructor reads the file and `load` accepts it only if the environment,
 * watched paths and font files still match what it recorded. Otherwise the cache stays empty and
 * not current until `restart` supplies a new list of watched paths. Lookups go from a request to
 * its entry, then through a number into the shared `faces_` list, so those numbers must stay
 * stable. `save` writes what `text` produces, which is nothing when a recorded file changed too
 * recently to vouch for the answers.
 */
#include "display/render/font_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include "common/file_system.h"
#include "common/text.h"
#include "common/xdg_directories.h"

namespace kismo::render {
namespace {

// `load` compares the whole first line with this, so changing it makes existing cache files count
// as unusable.
constexpr std::string_view kHeader = "kismo-fonts 1";
// Checked after each piece is appended, so up to one piece more than this can be in memory before
// the file is given up.
constexpr std::size_t kLargestFile = 1 << 20;
// `load` refuses a file with more entries than this, while `entryFor` makes room by dropping the
// first one.
constexpr std::size_t kMostEntries = 32;
// The limit is per entry and per kind, so one entry can hold 4096 "char" and 4096 "colour"
// answers.
constexpr std::size_t kMostFallbacks = 4096;
// The lines of a character's fallback: any font, and colour fonts only.
constexpr std::string_view kFallbackKinds[] = {"char", "colour"};
// A file changed this close to fontconfig's start may have changed after
// fontconfig read it; its time is then no proof of the answers.
constexpr std::time_t kSettleSeconds = 2;

// The environment fontconfig's answers depend on: where it finds its
// configuration and the languages it prefers for fallbacks.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
                                        "FC_LANG",         "LC_ALL",          "LC_CTYPE",
                                        "LANG",            "HOME",            "XDG_CONFIG_HOME",
                                        "XDG_DATA_HOME"};

struct FileInfo {
  std::timespec changed{};
  long long size = 0;
};

// Any failure of `stat`, not just a missing file, gives nothing. Symbolic links are followed, so
// the time and size are the target's.
std::optional<FileInfo> infoOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileInfo{info.st_mtim, static_cast<long long>(info.st_size)};
}

// Two missing times count as equal: a path that was absent when recorded and is absent now has not
// changed.
bool sameTime(const std::optional<std::timespec>& a, const std::optional<std::timespec>& b) {
  if (!a || !b) return !a && !b;
  return a->tv_sec == b->tv_sec && a->tv_nsec == b->tv_nsec;
}

// A tab or a line break in a value would break the file's lines apart.
bool storable(std::string_view value) { return value.find_first_of("\t\n") == std::string_view::npos; }

// The "=" prefix keeps an unset variable apart from an empty one: unset gives "-", empty gives
// "=", and a value of "-" gives "=-".
std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "-" : "=" + std::string(value);
}

// The places a user's own configuration is read from by the stock
// configuration, whether they exist now or not: creating one changes the
// answers as much as editing it.
std::vector<std::string> userConfigurationPlaces() {
  const std::string config = encodePath(userConfigDirectory()) + "/fontconfig";
  const std::string home = homeDirectory();
  return {config, config + "/fonts.conf", config + "/conf.d", home + "/.fonts.conf", home + "/.fonts.conf.d"};
}

// Returns one piece more than there are separators, empty pieces included, so there is at least
// one: "a\n" gives "a" and "". The pieces are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const auto at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

// The whole text must be the number: "12x", " 12" and an empty field give nothing, as does a value
// too large for the type.
template <typename Number>
std::optional<Number> parse(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parseDouble(std::string_view text) {
  double value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// `to_chars` without a precision writes the shortest text that reads back as the same double.
// `find` compares pixel sizes with ==, so a rounded value would miss its entry after a reload.
std::string formatDouble(double value) {
  char buffer[64];
  const auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, status == std::errc() ? end : buffer);
}

// "SECONDS NANOSECONDS" as two fields, or "- -" for a missing path.
std::string formatTime(const std::optional<std::timespec>& time) {
  if (!time) return "-\t-";
  return std::to_string(time->tv_sec) + "\t" + std::to_string(time->tv_nsec);
}

// The outer optional is empty when the fields are malformed; the inner one is empty when they
// validly say that the path was missing.
std::optional<std::optional<std::timespec>> parseTime(std::string_view seconds, std::string_view nanoseconds) {
  if (seconds == "-" && nanoseconds == "-") return std::optional<std::timespec>();
  const auto s = parse<long long>(seconds);
  const auto n = parse<long>(nanoseconds);
  if (!s || !n) return std::nullopt;
  return std::optional<std::timespec>(std::timespec{static_cast<std::time_t>(*s), *n});
}

std::string programName() { return program_invocation_short_name; }

}  // namespace

FontCache::FontCache(std::string file) : file_(std::move(file)) {
  // Taken before the file is checked, so that a font file modified after the check looks too
  // recent to `text` and is not written down as unchanged.
  std::timespec_get(&started_, TIME_UTC);
  if (file_.empty()) return;
  std::u16string error;
  const auto in = systemFileSystem().openRead(decodePath(file_), error);
  if (!in) return;
  std::string text;
  std::array<char, 16 * 1024> piece;
  for (;;) {
    const auto count = in->read(piece.data(), piece.size());
    if (count < 0) return;
    if (count == 0) break;
    text.append(piece.data(), static_cast<std::size_t>(count));
    if (text.size() > kLargestFile) return;
  }
  current_ = load(text);
  // `load` fills the lists as it goes and may fail halfway, so what it has added is dropped here.
  if (!current_) {
    watched_.clear();
    faces_.clear();
    entries_.clear();
  }
}

// A relative or empty XDG_CACHE_HOME is ignored in favour of the home folder, as the XDG
// convention accepts absolute paths only.
std::string FontCache::userFile() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const std::string folder = cache != nullptr && cache[0] == '/' ? cache : homeDirectory() + "/.cache";
  return folder + "/kismo/fonts";
}

// Reads the file's text; false when it is not a whole cache file or any of
// its answers may no longer hold.
bool FontCache::load(const std::string& text) {
  // A whole file ends in "end\n", which splits into "end" and an empty last piece. A file cut
  // short lacks that pair and is refused.
  auto lines = split(text, '\n');
  if (lines.size() < 3 || lines.front() != kHeader || !lines.back().empty() || lines[lines.size() - 2] != "end") {
    return false;
  }
  lines.pop_back();
  lines.pop_back();
  std::size_t environment = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto fields = split(lines[i], '\t');
    const auto& kind = fields[0];
    if (kind == "env" && fields.size() == 3) {
      // Variables must come in the order of `kEnvironment`, so the count compared at the end
      // proves that each was present once and unchanged.
      if (environment >= std::size(kEnvironment) || fields[1] != kEnvironment[environment] ||
          fields[2] != environmentValue(kEnvironment[environment])) {
        return false;
      }
      ++environment;
    } else if (kind == "path" && fields.size() == 4) {
      const auto time = parseTime(fields[1], fields[2]);
      const std::string path(fields[3]);
      const auto now = infoOf(path);
      if (!time || !sameTime(*time, now ? std::optional(now->changed) : std::nullopt)) return false;
      watched_.emplace_back(path, *time);
    } else if (kind == "face" && fields.size() == 6) {
      const auto index = parse<int>(fields[1]);
      const auto time = parseTime(fields[2], fields[3]);
      const auto size = parse<long long>(fields[4]);
      const std::string path(fields[5]);
      const auto now = infoOf(path);
      // Unlike a watched path, a font file must exist, so a recorded "- -" time is refused too.
      if (!index || !time || !*time || !size || !now || !sameTime(**time, now->changed) || now->size != *size) {
        return false;
      }
      // Added without looking for duplicates, because the later lines refer to a face by its
      // position among the "face" lines.
      faces_.push_back({path, *index});
    } else if (kind == "font" && fields.size() == 5 && entries_.size() < kMostEntries) {
      const auto match = parse<int>(fields[1]);
      const auto pixelSize = parseDouble(fields[2]);
      // Only faces read so far count, so "face" lines must precede the lines that use them. This
      // check is what lets `faceAt` index without one.
      if (!match || !pixelSize || *match < -1 || *match >= static_cast<int>(faces_.size())) return false;
      entries_.push_back({std::string(fields[3]), std::string(fields[4]), *pixelSize, *match, {}});
    } else if ((kind == kFallbackKinds[0] || kind == kFallbackKinds[1]) && fields.size() == 3 &&
               !entries_.empty()) {
      // A character line belongs to the latest "font" line; the comparison picks map 0 for "char"
      // and 1 for "colour".
      auto& fallbacks = entries_.back().fallbacks[kind == kFallbackKinds[1]];
      const auto character = parse<std::uint32_t>(fields[1], 16);
      const auto face = parse<int>(fields[2]);
      if (!character || !face || *face < -1 || *face >= static_cast<int>(faces_.size()) ||
          fallbacks.size() >= kMostFallbacks) {
        return false;
      }
      fallbacks[*character] = *face;
    } else {
      return false;
    }
  }
  return environment == std::size(kEnvironment) && !watched_.empty();
}

FontCache::Entry* FontCache::find(const FontRequest& request) {
  return const_cast<Entry*>(std::as_const(*this).find(request));
}

const FontCache::Entry* FontCache::find(const FontRequest& request) const {
  const std::string family = encodeUtf8(request.family);
  const std::string program = programName();
  for (const Entry& entry : entries_) {
    if (entry.pixelSize == request.pixelSize && entry.family == family && entry.program == program) return &entry;
  }
  return nullptr;
}

// The reference holds only until `entries_` next changes. At the limit the entry added earliest
// goes, however recently it was used; its faces stay in `faces_`, so the numbers in other entries
// remain right.
FontCache::Entry& FontCache::entryFor(const FontRequest& request) {
  if (Entry* known = find(request)) return *known;
  if (entries_.size() >= kMostEntries) entries_.erase(entries_.begin());
  entries_.push_back({programName(), encodeUtf8(request.family), request.pixelSize, -1, {}});
  return entries_.back();
}

// Faces are only appended here, never moved, so numbers already handed out stay valid. An empty
// path, meaning no font, becomes -1.
int FontCache::faceNumber(const FaceFile& face) {
  if (face.path.empty()) return -1;
  const auto known = std::find(faces_.begin(), faces_.end(), face);
  if (known != faces_.end()) return static_cast<int>(known - faces_.begin());
  faces_.push_back(face);
  return static_cast<int>(faces_.size()) - 1;
}

std::optional<FaceFile> FontCache::faceAt(int number) const {
  return number < 0 ? FaceFile{} : faces_[static_cast<std::size_t>(number)];
}

// Nothing means fontconfig must be asked; a face with an empty path is a remembered answer that no
// font matched.
std::optional<FaceFile> FontCache::match(const FontRequest& request) const {
  const Entry* entry = find(request);
  if (entry == nullptr) return std::nullopt;
  return faceAt(entry->match);
}

std::optional<FaceFile> FontCache::fallback(const FontRequest& request, char32_t character,
                                            bool colourOnly) const {
  const Entry* entry = find(request);
  if (entry == nullptr) return std::nullopt;
  const auto& fallbacks = entry->fallbacks[colourOnly];
  const auto known = fallbacks.find(character);
  if (known == fallbacks.end()) return std::nullopt;
  return faceAt(known->second);
}

void FontCache::rememberMatch(const FontRequest& request, const FaceFile& face) {
  Entry& entry = entryFor(request);
  entry.match = faceNumber(face);
  changed_ = true;
}

void FontCache::rememberFallback(const FontRequest& request, char32_t character, bool colourOnly,
                                 const FaceFile& face) {
  auto& fallbacks = entryFor(request).fallbacks[colourOnly];
  // Once the map is full, further answers are not kept here; the caller still has the face it
  // found.
  if (fallbacks.size() >= kMostFallbacks) return;
  fallbacks[character] = faceNumber(face);
  changed_ = true;
}

// Takes over fontconfig's own start time, since `text` must judge file changes against the moment
// fontconfig began reading.
void FontCache::restart(const std::vector<std::string>& read, std::timespec started) {
  started_ = started;
  watched_.clear();
  faces_.clear();
  entries_.clear();
  std::vector<std::string> places = userConfigurationPlaces();
  for (const auto& path : read) {
    places.push_back(path);
    // A file added beside a configuration file shows in its folder's time.
    places.push_back(std::filesystem::path(path).parent_path().string());
  }
  for (const auto& path : places) {
    // Files in one folder share a parent, so the same path turns up repeatedly; it is recorded
    // once.
    if (std::none_of(watched_.begin(), watched_.end(), [&](const auto& known) { return known.first == path; })) {
      const auto info = infoOf(path);
      watched_.emplace_back(path, info ? std::optional(info->changed) : std::nullopt);
    }
  }
  current_ = true;
  changed_ = true;
}

// The file's text; nothing when an answer cannot be written down or may
// already be out of date.
std::optional<std::string> FontCache::text() const {
  // With `started_` at second 1000, a file changed at 997 is settled and one changed at 998 is
  // not.
  const auto settled = [&](const std::timespec& time) { return time.tv_sec < started_.tv_sec - kSettleSeconds; };
  std::string text = std::string(kHeader) + "\n";
  for (const char* name : kEnvironment) {
    const std::string value = environmentValue(name);
    if (!storable(value)) return std::nullopt;
    text += "env\t" + std::string(name) + "\t" + value + "\n";
  }
  for (const auto& [path, time] : watched_) {
    if (!storable(path) || (time && !settled(*time))) return std::nullopt;
    text += "path\t" + formatTime(time) + "\t" + path + "\n";
  }
  for (const FaceFile& face : faces_) {
    // The time and size are read now, not when the face was remembered; a file that is gone or
    // changed since the start stops the whole write.
    const auto info = infoOf(face.path);
    if (!info || !storable(face.path) || !settled(info->changed)) return std::nullopt;
    text += "face\t" + std::to_string(face.index) + "\t" + formatTime(info->changed) + "\t" +
            std::to_string(info->size) + "\t" + face.path + "\n";
  }
  for (const Entry& entry : entries_) {
    // An unstorable name costs only its own entry, whereas an unstorable path or variable above
    // stops the write, because `load` could not check the answers without it.
    if (!storable(entry.program) || !storable(entry.family)) continue;
    text += "font\t" + std::to_string(entry.match) + "\t" + formatDouble(entry.pixelSize) + "\t" +
            entry.program + "\t" + entry.family + "\n";
    for (const bool colourOnly : {false, true}) {
      for (const auto& [character, face] : entry.fallbacks[colourOnly]) {
        char hex[16];
        // A 32-bit value needs at most 8 hex digits, so the buffer cannot run out; U+1F600 is
        // written as "1f600".
        const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(character), 16).ptr;
        text += std::string(kFallbackKinds[colourOnly]) + "\t" + std::string(hex, end) + "\t" +
                std::to_string(face) + "\n";
      }
    }
  }
  return text + "end\n";
}

// The flag is cleared before writing, so a failed or refused write is not repeated on each call
// but waits until something new is remembered.
void FontCache::save() {
  if (!changed_ || file_.empty() || !current_) return;
  changed_ = false;
  const auto contents = text();
  if (!contents) return;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ignored);
  std::u16string error;
  const auto out = systemFileSystem().openWrite(decodePath(file_), WriteTarget::file, error);
  if (out && out->write(*contents)) out->close();
}

}  // namespace kismo::render
