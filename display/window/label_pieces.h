// How a fortune is spread over the window's stacked labels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kismo {

// The longest run of text one label shows.
inline constexpr std::size_t kLabelPieceLimit = 2048;

// How far back from the end of a span a line break is looked for.
inline constexpr std::size_t kLineBreakReach = 200;

// Cuts `text` (lines separated by CR LF) into the pieces shown by labels
// 0, 1, 2, ... stacked one under the other.
//
// A text shorter than the limit stays whole. A longer one is cut span by
// span: each span is the next `kLabelPieceLimit` characters, and it ends at
// the last CR LF that starts within its final `kLineBreakReach` characters;
// that CR LF is dropped, so a final CR LF shows no empty label. A span with
// no such line break that holds the rest of the text is the last piece. A
// full span without one, with more text after it, is cut after its last
// blank, or after its last character when it has no blank (never between
// the two halves of a surrogate pair). Every character outside the dropped
// line breaks is shown once, in order.
std::vector<std::u16string> cutIntoLabelPieces(std::u16string_view text);

}  // namespace kismo
