// The command line as Windows hands it over: one text. Kismo reads its
// options from the argument text (everything after the program's name) by
// the system's classic rules:
//
// - An option is "/" NAME "=" VALUE. The name runs from the "/" through the
//   first "=" after it, blanks and further "/" included (so "/X /FD=C:\F" is
//   one option with an unknown name); names match without regard to case.
// - A value runs to the next "/" or the end of the text, so it never holds
//   "/". Plain values lose their trailing blanks; path values (FD, UFF, SFF,
//   PF, INI) lose them only when another "/" follows.
// - INI= is found on its own: the first "/INI=" anywhere in the text, whose
//   value ends at the first "/" after its first character.
// - Text before the first "/", unknown names and a "/" with no "=" after it
//   (which ends the reading) change nothing.
//
// The options found become arguments of the one-per-argument form that
// ParseCommandLine and findIniOption read ("/NAME=VALUE", the INI option
// first), so both platforms share everything after this step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kismo {

// The argument text of a whole command line: what follows the program's
// name (quoted or not) and the blanks after it.
std::u16string argumentTextOf(std::u16string_view commandLine);

// The options of an argument text, as one argument each.
std::vector<std::u16string> optionsOfArgumentText(std::u16string_view text);

}  // namespace kismo
