/*
 * Scans a text byte by byte, carrying the line state in members so that a delimiter line may be
 * cut between two add calls. Each delimiter line closes the fortune before it through endFortune;
 * finish closes the last one and appends the text size, so it is to be called once, after the last
 * add.
 */
#include "tools/fortune_index/index_builder.h"

#include <algorithm>

namespace kismo::fortune_index {

IndexBuilder::IndexBuilder(char delimiter) : delimiter_(delimiter) {
  index_.delimiter = delimiter;
}

bool IndexBuilder::add(std::string_view bytes) {
  if (position_ + bytes.size() > kLargestTextSize) return false;
  for (const char byte : bytes) {
    if (delimiterPending_) {
      delimiterPending_ = false;
      if (byte == '\n') {
        sawDelimiterLine_ = true;
        // position_ is at the line feed, the delimiter one before: in "one\n%\n" the fortune ends
        // at 4 and the next starts at 6.
        endFortune(position_ - 1);
        fortuneStart_ = position_ + 1;
        atLineStart_ = true;
        ++position_;
        continue;
      }
      // The delimiter was ordinary text; it began a line only if it was
      // itself a line feed.
      atLineStart_ = delimiter_ == '\n';
    }
    if (atLineStart_ && byte == delimiter_) {
      delimiterPending_ = true;
      atLineStart_ = false;
    } else {
      atLineStart_ = byte == '\n';
    }
    ++position_;
  }
  return true;
}

void IndexBuilder::endFortune(std::uint64_t end) {
  if (end <= fortuneStart_) return;
  const auto length = static_cast<std::uint32_t>(end - fortuneStart_);
  index_.offsets.push_back(static_cast<std::uint32_t>(fortuneStart_));
  index_.longest = std::max(index_.longest, length);
  index_.shortest = std::min(index_.shortest, length);
}

FortuneIndex IndexBuilder::finish() {
  endFortune(position_);
  index_.offsets.push_back(static_cast<std::uint32_t>(position_));
  return index_;
}

}  // namespace kismo::fortune_index
