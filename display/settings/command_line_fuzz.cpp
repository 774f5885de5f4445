// Fuzzes the command line with any arguments. A setting is marked as given
// exactly when an option for it was given; a path keeps everything after the
// first "=", a plain text loses only its trailing blanks, the last of two
// options wins (the first, for the INI file), a number or Boolean holds what
// its last value that converts converts to, and every value that does not
// convert is reported, in order. Settings no option names keep their
// defaults.
#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"
#include "display/settings/command_line.h"
#include "display/settings/value_conversion.h"
#include "testing/fuzz_check.h"

namespace {

using namespace kismo;

struct Given {
  std::u16string name;
  std::u16string value;
};

// The option an argument gives, worked out without the parser's helpers.
std::optional<Given> givenBy(std::u16string_view argument) {
  std::size_t marker = 0;
  if (argument.starts_with(u"--")) {
    marker = 2;
  } else if (argument.starts_with(u"-") || argument.starts_with(u"/")) {
    marker = 1;
  } else {
    return std::nullopt;
  }
  const auto equals = argument.find(u'=', marker);
  if (equals == std::u16string_view::npos) return std::nullopt;
  return Given{upperAscii(argument.substr(marker, equals - marker)), std::u16string(argument.substr(equals + 1))};
}

int indexOf(const std::u16string& name) {
  for (int i = 0; i < kSettingCount; ++i) {
    if (kSettingRows[i].option == name) return i;
  }
  return -1;
}

std::u16string withoutTrailingBlanks(std::u16string text) {
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Arguments come separated by NUL bytes, as in the process's memory.
  std::vector<std::u16string> arguments;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= bytes.size();) {
    const auto end = std::min(bytes.find('\0', start), bytes.size());
    arguments.push_back(decodeText(std::string_view(bytes).substr(start, end - start)));
    start = end + 1;
  }

  Settings settings;
  const auto bad = ParseCommandLine(arguments, settings);

  std::optional<std::u16string> lastValue[kSettingCount];
  std::optional<std::u16string> firstIni;
  std::vector<BadOptionValue> allBad;
  for (const auto& argument : arguments) {
    const auto given = givenBy(argument);
    if (!given) continue;
    if (given->name == u"INI" && !firstIni) firstIni = given->value;
    const int index = indexOf(given->name);
    if (index < 0) continue;
    const auto plain = withoutTrailingBlanks(given->value);
    const SettingKind kind = kSettingRows[index].kind;
    const bool converts = kind == SettingKind::kWholeNumber ? toInteger(plain).has_value()
                          : kind == SettingKind::kSwitch    ? toBoolean(plain).has_value()
                                                            : true;
    if (!converts) {
      allBad.push_back(BadOptionValue{index, given->value});
      continue;
    }
    lastValue[index] = given->value;
  }

  FUZZ_CHECK(findIniOption(arguments) == firstIni);
  FUZZ_CHECK(bad.size() == allBad.size());
  for (std::size_t i = 0; i < bad.size() && i < allBad.size(); ++i) {
    FUZZ_CHECK(bad[i].index == allBad[i].index && bad[i].value == allBad[i].value);
  }

  const Settings defaults;
  for (int index = 0; index < kSettingCount; ++index) {
    FUZZ_CHECK(settings.bOverridden[index] == lastValue[index].has_value());
    const SettingRow& row = kSettingRows[index];
    const std::optional<std::u16string>& value = lastValue[index];
    switch (row.kind) {
      case SettingKind::kPath:
      case SettingKind::kText:
      case SettingKind::kColour: {
        const auto expected = !value                         ? std::u16string()
                              : row.kind == SettingKind::kPath ? *value
                                                               : withoutTrailingBlanks(*value);
        FUZZ_CHECK(settingField<std::u16string>(settings, row) == expected);
        break;
      }
      case SettingKind::kWholeNumber:
        FUZZ_CHECK(settingField<std::int16_t>(settings, row) ==
                   (value ? *toInteger(withoutTrailingBlanks(*value)) : settingField<std::int16_t>(defaults, row)));
        break;
      case SettingKind::kSwitch:
        FUZZ_CHECK(settingField<bool>(settings, row) ==
                   (value ? *toBoolean(withoutTrailingBlanks(*value)) : settingField<bool>(defaults, row)));
        break;
    }
  }
  return 0;
}
