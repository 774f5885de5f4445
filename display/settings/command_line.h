// The command line of Kismo. Each argument is one option, NAME=VALUE behind
// one of the markers "-", "--" or "/", as in
//   kismo -FD=/usr/share/games/fortunes -PL=short -HF=1
// The name runs up to the first "=" and matches without regard to case; the
// value is the rest of the argument, "/", "-" and "=" included, and keeps its
// case. Path values (FD, UFF, SFF, PF, INI) are kept whole; plain values lose
// their trailing blanks. Of two INI options the first wins, of any other
// option given twice the last. Arguments without a marker or "=", and
// unknown names, are ignored; --help (-h) and --version print and end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/settings/settings.h"

namespace kismo {

struct CommandLineOption {
  std::u16string name;  // upper case, without the "="
  std::u16string value; // as written
};

// The option an argument holds, or nothing without a marker or an "=".
std::optional<CommandLineOption> splitOption(std::u16string_view argument);

// A plain value without its trailing blanks.
std::u16string sOptionValue(std::u16string_view value);

// A path value, kept whole.
std::u16string sOptionPath(std::u16string_view value);

// The value of the first INI option, if any.
std::optional<std::u16string> findIniOption(const std::vector<std::u16string>& arguments);

// The value of the last option named `name` (upper case, without "="), as
// written: the one that wins.
std::optional<std::u16string> lastOptionValue(const std::vector<std::u16string>& arguments,
                                              std::u16string_view name);

// A setting whose option value does not convert.
struct BadOptionValue {
  SettingIndex index;
  std::u16string value;
};

// Stores every recognised option in its setting, converted as the setting
// holds it, and sets its override flag. Reports every value that does not
// convert, in order; such a value leaves its setting and flag as they were.
// Which of them matter is the loader's to say: a window's font size, for
// one, only when a window is shown.
std::vector<BadOptionValue> ParseCommandLine(const std::vector<std::u16string>& arguments, Settings& settings);

enum class InformationRequest { kNone, kHelp, kVersion };

// The first --help, -h or --version among the arguments.
InformationRequest findInformationRequest(const std::vector<std::u16string>& arguments);

// The texts that --help and --version print.
std::string helpText();
std::string versionText();

}  // namespace kismo
