/*
 * Reads options given one per argument and stores them in Settings. splitOption takes an argument
 * apart, ParseCommandLine looks its name up in kSettingRows, and storeOption converts the value as
 * the row's kind says. The INI, last-value and information lookups scan the arguments on their own
 * and change no setting. The help text draws its option lines from the same table, so the two stay
 * in step.
 */
#include "display/settings/command_line.h"

#include <algorithm>

#include "common/text.h"
#include "common/version.h"
#include "display/settings/value_conversion.h"

namespace kismo {
namespace {

// Compares names exactly, so the caller must pass upper case, as splitOption delivers it. The
// result points into kSettingRows itself, which ParseCommandLine needs to work out the index.
const SettingRow* findRow(std::u16string_view option) {
  for (const auto& row : kSettingRows) {
    if (row.option == option) return &row;
  }
  return nullptr;
}

// Stores one value, cut and converted as its setting's kind says; false when
// it does not convert.
bool storeOption(const SettingRow& row, std::u16string_view raw, Settings& settings) {
  switch (row.kind) {
    case SettingKind::kPath:
      settingField<std::u16string>(settings, row) = sOptionPath(raw);
      return true;
    case SettingKind::kText:
    case SettingKind::kColour:
      settingField<std::u16string>(settings, row) = sOptionValue(raw);
      return true;
    case SettingKind::kWholeNumber: {
      // Trailing blanks go before the conversion, and the field is written only once that
      // succeeds, so a bad value leaves the setting untouched.
      const auto number = toInteger(sOptionValue(raw));
      if (!number) return false;
      settingField<std::int16_t>(settings, row) = *number;
      return true;
    }
    case SettingKind::kSwitch: {
      const auto flag = toBoolean(sOptionValue(raw));
      if (!flag) return false;
      settingField<bool>(settings, row) = *flag;
      return true;
    }
  }
  // Every case above returns, so only a kind without a case gets here; its value then counts as
  // not converting.
  return false;
}

// One line of the help text: the option, its value and what it does, then
// the INI key it overrides and that key's default.
std::string helpLine(const SettingRow& row) {
  std::string line = "  -" + encodeUtf8(row.option) + "=" + encodeUtf8(row.placeholder);
  // Pads the option to 14 characters, or by one blank if it is longer, so that the descriptions
  // line up: "  -FL=N" has 7 characters and gets 7 blanks. The size counts UTF-8 bytes, which
  // equal columns only for ASCII.
  line.resize(std::max<std::size_t>(line.size() + 1, 14), ' ');
  line += encodeUtf8(row.help) + " (" + encodeUtf8(row.iniKey);
  if (!row.fallback.empty()) line += "; " + encodeUtf8(row.fallback);
  return line + ")\n";
}

}  // namespace

std::optional<CommandLineOption> splitOption(std::u16string_view argument) {
  // The double dash must be tested before the single one, or "--FD=x" would give the name "-FD".
  // Only one marker is removed, so "---FD=x" does give that name.
  if (argument.starts_with(u"--")) {
    argument.remove_prefix(2);
  } else if (argument.starts_with(u"-") || argument.starts_with(u"/")) {
    argument.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  // The first "=" ends the name, so "-FD=/a=b" has the value "/a=b".
  const auto equals = argument.find(u'=');
  if (equals == std::u16string_view::npos) return std::nullopt;
  return CommandLineOption{upperAscii(argument.substr(0, equals)),
                           std::u16string(argument.substr(equals + 1))};
}

// Removes only the blank U+0020, not tabs; a value of nothing but blanks becomes empty.
std::u16string sOptionValue(std::u16string_view value) {
  while (!value.empty() && value.back() == u' ') value.remove_suffix(1);
  return std::u16string(value);
}

std::u16string sOptionPath(std::u16string_view value) { return std::u16string(value); }

std::optional<std::u16string> findIniOption(const std::vector<std::u16string>& arguments) {
  for (const auto& argument : arguments) {
    const auto option = splitOption(argument);
    // An empty "-INI=" also counts as found and returns an empty text, which differs from no INI
    // option at all.
    if (option && option->name == u"INI") return sOptionPath(option->value);
  }
  return std::nullopt;
}

std::optional<std::u16string> lastOptionValue(const std::vector<std::u16string>& arguments,
                                              std::u16string_view name) {
  std::optional<std::u16string> value;
  for (const auto& argument : arguments) {
    const auto option = splitOption(argument);
    // Later matches overwrite earlier ones, and no conversion is tried: for -FL=5 followed by
    // -FL=x this gives "x", while ParseCommandLine keeps 5.
    if (option && option->name == name) value = option->value;
  }
  return value;
}

std::vector<BadOptionValue> ParseCommandLine(const std::vector<std::u16string>& arguments, Settings& settings) {
  std::vector<BadOptionValue> bad;
  for (const auto& argument : arguments) {
    const auto option = splitOption(argument);
    if (!option) continue;
    const SettingRow* row = findRow(option->name);
    if (row == nullptr) continue;
    // The row's position in the table serves as its SettingIndex, so kSettingRows must keep the
    // order of the enum; otherwise the flag of another setting would be set.
    const SettingIndex index = static_cast<SettingIndex>(row - kSettingRows);
    if (storeOption(*row, option->value, settings)) {
      // Nothing here clears a flag, so -FL=5 followed by -FL=x leaves 5 in place, flagged, with
      // "x" reported.
      settings.bOverridden[index] = true;
    } else {
      bad.push_back({index, option->value});
    }
  }
  return bad;
}

InformationRequest findInformationRequest(const std::vector<std::u16string>& arguments) {
  for (const auto& argument : arguments) {
    // Whole arguments are compared with their case, so "-H" and "--help=1" do not match. The order
    // of the arguments decides when both requests are given.
    if (argument == u"--help" || argument == u"-h") return InformationRequest::kHelp;
    if (argument == u"--version") return InformationRequest::kVersion;
  }
  return InformationRequest::kNone;
}

// KISMO_VERSION must be a string literal, because the compiler joins it to its neighbours.
std::string versionText() { return "Kismo " KISMO_VERSION "\n"; }

std::string helpText() {
  std::string text =
      "Usage: kismo [-NAME=VALUE]...\n"
      "Shows a random fortune in a small window beside the panel and saves it.\n"
      "Each option overrides the INI key named in brackets (section [Kismo]);\n"
      "options may also be written --NAME=VALUE or /NAME=VALUE.\n"
      "\n"
      "  -INI=FILE   read this INI file only; a name without \"/\" is taken from the\n"
      "              program's directory\n";
  // Lines follow the order of the table; the tests hold each to 80 characters, which limits the
  // length of a row's help text.
  for (const auto& row : kSettingRows) text += helpLine(row);
  return text +
         "  -h, --help  print this help and end\n"
         "  --version   print the version and end\n"
         "\n"
         "Colours: #RRGGBB, &H00BBGGRR, &H800000NN (the desktop's colour NN) or a\n"
         "decimal number; quote them for the shell: -FC='&H000000FF'.\n"
         "\n"
         "Settings: the file named by -INI= alone; else kismo.ini beside the program\n"
         "alone; else each key from the first that has it of\n"
         "$XDG_CONFIG_HOME/kismo/kismo.ini (~/.config/kismo), kismo/kismo.ini in\n"
         "$XDG_CONFIG_DIRS (/etc/xdg) and the installation's etc/xdg/kismo/kismo.ini.\n"
         "Kismo never writes them.\n"
         "The last fortune is saved to LastFort.txt beside the program when that\n"
         "folder may be written, else to $XDG_STATE_HOME/kismo/LastFort.txt\n"
         "(~/.local/state/kismo), unless SaveFortuneFile names another file.\n"
         "\n"
         "A key or a left click closes the window, a right click shows another fortune,\n"
         "F1 shows the version. See kismo(1).\n";
}

}  // namespace kismo
