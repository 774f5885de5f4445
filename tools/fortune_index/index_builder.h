// Builds the index of a fortune text: where each fortune starts, and the
// longest and shortest fortune in bytes.
//
// A fortune text is a run of fortunes split by delimiter lines: lines that
// hold exactly the delimiter byte and a line feed ("%\n"). A line such as
// "%%", "% " or "%\r\n" is text, and so is a delimiter at the very end of the
// file without its line feed. A fortune's length counts its bytes up to the
// delimiter line, its last line feed included. Empty fortunes (two delimiter
// lines in a row, or one at the start or end of the file) get no entry.
//
// The builder is fed the text in pieces of any size, so a large file never
// has to be held in memory whole.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kismo::fortune_index {

// The flag bit that marks a text stored rotated by ROT13.
inline constexpr std::uint32_t kRotatedFlag = 4;

// The largest text an index can describe: its readers take every offset,
// the text's size included, as a signed 32-bit number.
inline constexpr std::uint64_t kLargestTextSize = INT32_MAX;

struct FortuneIndex {
  std::uint32_t longest = 0;
  // An index without fortunes records the largest value here.
  std::uint32_t shortest = UINT32_MAX;
  std::uint32_t flags = 0;
  char delimiter = '%';
  // The start of every fortune, then the size of the text.
  std::vector<std::uint32_t> offsets;

  std::uint32_t count() const {
    return offsets.empty() ? 0 : static_cast<std::uint32_t>(offsets.size() - 1);
  }
};

class IndexBuilder {
 public:
  explicit IndexBuilder(char delimiter);

  // Takes the next bytes of the text. False once the text has grown beyond
  // kLargestTextSize; the builder then takes nothing more.
  bool add(std::string_view bytes);

  // Ends the text and gives its index (flags left 0).
  FortuneIndex finish();

  std::uint64_t textSize() const { return position_; }
  bool sawDelimiterLine() const { return sawDelimiterLine_; }

 private:
  void endFortune(std::uint64_t end);

  char delimiter_;
  std::uint64_t position_ = 0;
  std::uint64_t fortuneStart_ = 0;
  bool atLineStart_ = true;
  // The delimiter began the current line; the next byte decides.
  bool delimiterPending_ = false;
  bool sawDelimiterLine_ = false;
  FortuneIndex index_;
};

}  // namespace kismo::fortune_index
