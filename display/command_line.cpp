/*
 * Turns program arguments into settings. splitOption cuts an argument into a name and a raw value,
 * findRule looks the name up in kOptionRules, and storeOption converts the value as the rule's
 * kind demands. ParseCommandLine runs these steps over the arguments and stops at the first value
 * that does not convert. findIniOption and findInformationRequest scan the same arguments on their
 * own and change no settings.
 */
#include "display/command_line.h"

#include "common/text.h"
#include "common/version.h"
#include "display/value_conversion.h"

namespace kismo {
namespace {

// Selects the conversion in storeOption. Paths keep their trailing spaces, the other kinds lose
// them first, and only whole numbers and booleans can fail.
enum class ValueKind { kPath, kText, kWholeNumber, kBoolean };

// The name is compared exactly, so it must be written in upper case, as splitOption delivers it.
struct OptionRule {
  std::u16string_view name;
  SettingIndex index;
  ValueKind kind;
};

// INI has no row: findIniOption handles it, and ParseCommandLine passes over it like an unknown
// name. A further whole number or boolean needs a change in storeOption as well, which chooses
// between just two fields for each of these kinds.
constexpr OptionRule kOptionRules[] = {
    {u"FD", kFortuneDirIndex, ValueKind::kPath},
    {u"UFF", kUseFortuneFileIndex, ValueKind::kPath},
    {u"PL", kPreferedLengthIndex, ValueKind::kText},
    {u"FL", kFortuneLenIndex, ValueKind::kWholeNumber},
    {u"SFF", kSaveFortuneFileIndex, ValueKind::kPath},
    {u"PF", kPrependFileIndex, ValueKind::kPath},
    {u"HF", kShoKismoIndex, ValueKind::kBoolean},
    {u"SP", kShowPositionIndex, ValueKind::kText},
    {u"AE", kAutoExitIndex, ValueKind::kBoolean},
    {u"FN", kFontNameIndex, ValueKind::kText},
    {u"FS", kFontSizeIndex, ValueKind::kWholeNumber},
    {u"FC", kFontColourIndex, ValueKind::kText},
    {u"BC", kBackColourIndex, ValueKind::kText},
};

// Points into the constant table, or is null for an unknown name.
const OptionRule* findRule(std::u16string_view name) {
  for (const auto& rule : kOptionRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// Stores one value; false when it does not convert.
bool storeOption(const OptionRule& rule, std::u16string_view raw, Settings& settings) {
  switch (rule.kind) {
    case ValueKind::kPath:
      *textSetting(settings, rule.index) = sOptionPath(raw);
      return true;
    case ValueKind::kText:
      *textSetting(settings, rule.index) = sOptionValue(raw);
      return true;
    // Any index other than kFortuneLenIndex lands in FontSize. When the conversion fails, the
    // field keeps its former value.
    case ValueKind::kWholeNumber: {
      const auto number = toInteger(sOptionValue(raw));
      if (!number) return false;
      (rule.index == kFortuneLenIndex ? settings.FortuneLen : settings.FontSize) = *number;
      return true;
    }
    case ValueKind::kBoolean: {
      const auto flag = toBoolean(sOptionValue(raw));
      if (!flag) return false;
      (rule.index == kShoKismoIndex ? settings.ShoKismo : settings.AutoExit) = *flag;
      return true;
    }
  }
  return false;
}

}  // namespace

// Accepts "--", "-" or "/" before the name and requires an equals sign. The double dash is tested
// first, because the single-dash test would match it too and leave a dash in the name. "--fs=12"
// gives FS and "12", while "/tmp/x" has no equals sign and gives nullopt.
std::optional<CommandLineOption> splitOption(std::u16string_view argument) {
  if (argument.starts_with(u"--")) {
    argument.remove_prefix(2);
  } else if (argument.starts_with(u"-") || argument.starts_with(u"/")) {
    argument.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  const auto equals = argument.find(u'=');
  if (equals == std::u16string_view::npos) return std::nullopt;
  // The cut is at the first equals sign, so "-PF=a=b" keeps "a=b" as its value, and "-PF=" gives
  // an empty one.
  return CommandLineOption{upperAscii(argument.substr(0, equals)),
                           std::u16string(argument.substr(equals + 1))};
}

std::u16string sOptionValue(std::u16string_view value) {
  while (!value.empty() && value.back() == u' ') value.remove_suffix(1);
  return std::u16string(value);
}

std::u16string sOptionPath(std::u16string_view value) { return std::u16string(value); }

// The first INI option wins, whereas a setting repeated in ParseCommandLine takes its last value.
std::optional<std::u16string> findIniOption(const std::vector<std::u16string>& arguments) {
  for (const auto& argument : arguments) {
    const auto option = splitOption(argument);
    if (option && option->name == u"INI") return sOptionPath(option->value);
  }
  return std::nullopt;
}

// Arguments that are not options, or whose name is unknown, are skipped without a message. On a
// bad value the settings stored from earlier arguments remain, so the caller gets a partly updated
// Settings along with the error.
std::optional<BadOptionValue> ParseCommandLine(const std::vector<std::u16string>& arguments,
                                               Settings& settings) {
  for (const auto& argument : arguments) {
    const auto option = splitOption(argument);
    if (!option) continue;
    const OptionRule* rule = findRule(option->name);
    if (rule == nullptr) continue;
    if (!storeOption(*rule, option->value, settings)) {
      return BadOptionValue{rule->index, option->value};
    }
    // Set only after a successful store; FortuneCycle::origin uses it to tell a command-line value
    // from one of an INI file.
    settings.bOverridden[rule->index] = true;
  }
  return std::nullopt;
}

// Compares whole arguments with their case, so "-H" is no request for help. If both requests are
// given, the earlier one decides.
InformationRequest findInformationRequest(const std::vector<std::u16string>& arguments) {
  for (const auto& argument : arguments) {
    if (argument == u"--help" || argument == u"-h") return InformationRequest::kHelp;
    if (argument == u"--version") return InformationRequest::kVersion;
  }
  return InformationRequest::kNone;
}

std::string versionText() { return "Kismo " KISMO_VERSION "\n"; }

std::string helpText() {
  return "Usage: kismo [-NAME=VALUE]...\n"
         "Shows a random fortune in a small window beside the panel and saves it.\n"
         "Each option overrides the INI key named in brackets (section [Kismo]);\n"
         "options may also be written --NAME=VALUE or /NAME=VALUE.\n"
         "\n"
         "  -INI=FILE   the INI file (default: beside the program, named after it, .ini);\n"
         "              a name without \"/\" is taken from the program's directory\n"
         "  -FD=DIR     directory of the fortune databases (FortuneDir; required)\n"
         "  -UFF=NAME   use only this database of the directory (UseFortuneFile)\n"
         "  -PL=WORD    SHORT or LONG fortunes, anything else for any (PreferedLength)\n"
         "  -FL=N       the length between short and long, in characters (FortuneLen; 160)\n"
         "  -SFF=FILE   where the shown fortune is saved (SaveFortuneFile;\n"
         "              LastFort.txt beside the program)\n"
         "  -PF=FILE    a file whose text heads the saved fortune (PrependFile)\n"
         "  -HF=BOOL    1 or True: no window, draw and save one fortune (ShoKismo; 0)\n"
         "  -SP=WHERE   AppBar, Center or anything else for random (ShowPosition; AppBar)\n"
         "  -AE=BOOL    close the window after a countdown (AutoExit; 0)\n"
         "  -FN=FONT    font of the text (FontName; MS Sans Serif)\n"
         "  -FS=N       font size in points (FontSize; 12)\n"
         "  -FC=COLOUR  text colour, &HBBGGRR or decimal (FontColour; INI default 80000012)\n"
         "  -BC=COLOUR  background colour (BackColour; INI default 8000000F)\n"
         "  -h, --help  print this help and end\n"
         "  --version   print the version and end\n"
         "\n"
         "A key or a left click closes the window, a right click shows another fortune,\n"
         "F1 shows the version.\n";
}

}  // namespace kismo
