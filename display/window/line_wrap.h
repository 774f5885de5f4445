// Wrapping one line of text to a width, for windows that would not fit the
// screen's work area otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kismo {

// The width in pixels of a run of text.
using MeasureText = std::function<std::int64_t(std::u16string_view)>;

// Cuts `line` (no line breaks) into lines no wider than `maxWidth`. A cut
// falls after a run of blanks, which stay at the end of their line and do
// not count against the width; a word wider than `maxWidth` alone is cut
// after its last character that fits (never between the halves of a
// surrogate pair), and every line holds at least one character. A line
// that fits comes back whole; the lines put together give `line` again.
std::vector<std::u16string> wrapLine(std::u16string_view line, std::int64_t maxWidth,
                                     const MeasureText& measure);

// The width a fortune too wide for the work area is wrapped to: 80 average
// letters of its font, about 90 characters of running text, a measure that
// reads comfortably; or the room there is when that is less; at least one
// pixel.
std::int64_t readableWrapWidth(std::int64_t room, const MeasureText& measure);

}  // namespace kismo
