/*
 * Turns one command-line text into separate "/NAME=VALUE" arguments. argumentTextOf drops the
 * program's name, and optionsOfArgumentText then looks for the markers in an upper-case copy but
 * cuts the values from the original, so names are folded while values keep their case.
 */
#include "display/settings/argument_text.h"

#include "common/text.h"
#include "display/settings/command_line.h"
#include "display/settings/settings.h"

namespace kismo {
namespace {

constexpr auto npos = std::u16string_view::npos;

bool isPathOption(std::u16string_view name) {
  for (const auto& row : kSettingRows) {
    if (row.option == name) return row.kind == SettingKind::kPath;
  }
  return false;
}

// The value from `start` up to `stop` (npos: the end of the text), cut as
// its kind requires.
std::u16string cutValue(std::u16string_view text, std::size_t start, std::size_t stop, bool path) {
  const auto value = text.substr(start, stop == npos ? npos : stop - start);
  // "/FD=C:\F  " at the end of the text keeps both blanks, while "/FD=C:\F /PL=x" loses the one
  // before the next option.
  return path && stop == npos ? sOptionPath(value) : sOptionValue(value);
}

}  // namespace

std::u16string argumentTextOf(std::u16string_view commandLine) {
  std::size_t at = 0;
  if (commandLine.starts_with(u'"')) {
    at = commandLine.find(u'"', 1);
    // An unclosed quote makes the whole text the program's name and leaves no arguments.
    at = at == npos ? commandLine.size() : at + 1;
  } else {
    at = commandLine.find_first_of(u" \t");
    if (at == npos) at = commandLine.size();
  }
  while (at < commandLine.size() && (commandLine[at] == u' ' || commandLine[at] == u'\t')) ++at;
  return std::u16string(commandLine.substr(at));
}

std::vector<std::u16string> optionsOfArgumentText(std::u16string_view text) {
  // Positions found in this copy are used on text as well, so both must have the same length.
  const std::u16string upper = upperAscii(text);
  std::vector<std::u16string> options;

  if (const auto ini = upper.find(u"/INI="); ini != npos) {
    const auto start = ini + 5;
    // The search skips the value's first character so that "/INI=/x.ini" gives "/x.ini". Nothing
    // after the "=" gives an empty value.
    const auto stop = start < upper.size() ? upper.find(u'/', start + 1) : npos;
    options.push_back(u"/INI=" + cutValue(text, start, stop, true));
  }

  for (auto slash = upper.find(u'/'); slash != npos;) {
    const auto equals = upper.find(u'=', slash);
    if (equals == npos) break;
    const std::u16string_view name = std::u16string_view(upper).substr(slash + 1, equals - slash - 1);
    const auto stop = upper.find(u'/', equals + 1);
    // The first INI option is already in the list, so later ones are dropped here.
    if (name != u"INI") {
      options.push_back(u"/" + std::u16string(name) + u"=" + cutValue(text, equals + 1, stop, isPathOption(name)));
    }
    slash = stop;
  }
  return options;
}

}  // namespace kismo
