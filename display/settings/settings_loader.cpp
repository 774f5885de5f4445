#include "display/settings/settings_loader.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/ini_document.h"
#include "common/path_separator.h"
#include "common/paths.h"
#include "display/program/kismo_files.h"
#include "display/settings/command_line.h"
#include "display/settings/path_expansion.h"
#include "display/settings/setting_checks.h"

namespace kismo {
namespace {

// Sets each setting from its INI key where no option supplied it, from one
// reading of the program's INI files, and notes the file that gave it.
class IniKeys {
 public:
  IniKeys(const KismoEnvironment& environment, const Profile& profile, Settings& settings)
      : environment_(environment), profile_(profile), settings_(settings) {}

  // Reads every setting of `reading` that no option supplied, in table order,
  // and warns of the numbers, given either way, taken otherwise than written.
  Status readAll(SettingReading reading) {
    for (SettingIndex index = 0; index < kSettingCount; ++index) {
      if (kSettingRows[index].reading != reading) continue;
      if (!settings_.bOverridden[index]) {
        if (Status read = this->read(index); !read) return read;
      }
      checkNumber(index);
    }
    return {};
  }

  // Reads a text setting with `fallback` for a missing key.
  void readText(SettingIndex index, std::u16string_view fallback) {
    if (settings_.bOverridden[index]) return;
    const SettingRow& row = kSettingRows[index];
    settingField<std::u16string>(settings_, row) = sReadIni(profile_, kIniSection, row.iniKey, fallback);
    noteSource(index);
  }

 private:
  void noteSource(SettingIndex index) {
    settings_.iniSource[index] = profile_.fileOf(kIniSection, kSettingRows[index].iniKey);
  }

  Status read(SettingIndex index) {
    noteSource(index);
    const SettingRow& row = kSettingRows[index];
    switch (row.kind) {
      case SettingKind::kPath:
      case SettingKind::kText:
        settingField<std::u16string>(settings_, row) = text(row);
        break;
      case SettingKind::kColour:
        settingField<std::u16string>(settings_, row) = colourOfIniText(text(row));
        break;
      case SettingKind::kWholeNumber: {
        const auto value = integer(index);
        if (!value) return value.failure();
        settingField<std::int16_t>(settings_, row) = *value;
        break;
      }
      case SettingKind::kSwitch:
        settingField<bool>(settings_, row) = number(row) != 0;
        break;
    }
    return {};
  }

  void checkNumber(SettingIndex index) {
    const SettingRow& row = kSettingRows[index];
    if (row.kind != SettingKind::kWholeNumber && row.kind != SettingKind::kSwitch) return;
    const bool fromOption = settings_.bOverridden[index];
    const auto written = fromOption ? lastOptionValue(environment_.arguments, row.option)
                                    : profile_.readValue(kIniSection, row.iniKey);
    if (!written) return;
    const std::int32_t taken = row.kind == SettingKind::kWholeNumber ? settingField<std::int16_t>(settings_, row)
                               : fromOption                           ? settingField<bool>(settings_, row)
                                                                      : number(row);
    const SettingOrigin origin{index, fromOption ? u"" : std::u16string_view(settings_.iniSource[index])};
    if (const auto warning = numberWarning(origin, *written, taken)) environment_.warnings.warn(*warning);
  }

  std::u16string text(const SettingRow& row) const {
    return sReadIni(profile_, kIniSection, row.iniKey, row.fallback);
  }

  std::int32_t number(const SettingRow& row) const {
    const auto fallback = static_cast<std::int32_t>(parseIniInteger(row.fallback));
    return iReadIni(profile_, kIniSection, row.iniKey, fallback);
  }

  // An Integer key; the message naming its text when it lies outside the
  // 16-bit range.
  Result<std::int16_t> integer(SettingIndex index) const {
    const SettingRow& row = kSettingRows[index];
    const std::int32_t value = number(row);
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
      return failure(badValueMessage(index, sReadIni(profile_, kIniSection, row.iniKey, u""),
                                     profile_.fileOf(kIniSection, row.iniKey)));
    }
    return static_cast<std::int16_t>(value);
  }

  const KismoEnvironment& environment_;
  const Profile& profile_;
  Settings& settings_;
};

// The first option value of `bad` whose setting is one of the window's own
// (read only in window mode) when `windowOnly`, else one of the others.
const BadOptionValue* firstBadValue(const std::vector<BadOptionValue>& bad, bool windowOnly) {
  for (const auto& value : bad) {
    if ((kSettingRows[value.index].reading == SettingReading::kInWindowMode) == windowOnly) return &value;
  }
  return nullptr;
}

// An INI file too large to be read whole would read as one without keys.
Status refuseOversizedIniFile(FileSystem& files, std::u16string_view path) {
  std::u16string ignored;
  const auto status = files.status(path, ignored);
  if (status && status->size > kWholeFileLimit) {
    return failure(u"Cannot read Kismo INI file!\n" + fileTooLargeMessage(path));
  }
  return {};
}

}  // namespace

Result<std::vector<std::u16string>> LocateIniFile(const KismoEnvironment& environment) {
  const auto& program = environment.program;
  std::vector<std::u16string> candidates;
  if (const auto named = findIniOption(environment.arguments)) {
    const bool inProgramDirectory = std::none_of(named->begin(), named->end(), isDirectorySeparator);
    candidates.push_back(inProgramDirectory ? pathInDirectory(program.directory, *named) : *named);
  } else {
    candidates = iniFileCandidates(environment.files, program, environment.folders);
  }
  std::vector<std::u16string> found;
  for (const auto& candidate : candidates) {
    if (!environment.files.isOrdinaryFile(candidate)) continue;
    if (Status readable = refuseOversizedIniFile(environment.files, candidate); !readable) return readable.failure();
    found.push_back(candidate);
    // A file named by INI= or beside the program (a build tree, a portable
    // copy) is read alone.
    if (&candidate == &candidates.front()) break;
  }
  if (!found.empty()) return found;
  std::u16string places;
  for (const auto& candidate : candidates) places += (places.empty() ? u"" : u", ") + candidate;
  return failure(u"Cannot find Kismo INI file!\nLooked for " + places + u".");
}

Status LoadSettings(const KismoEnvironment& environment, Settings& settings) {
  auto iniFiles = LocateIniFile(environment);
  if (!iniFiles) return iniFiles.failure();
  settings.iniFiles = std::move(*iniFiles);
  settings.sIniFile = settings.iniFiles.front();
  const auto badValues = ParseCommandLine(environment.arguments, settings);
  if (const auto* bad = firstBadValue(badValues, false)) return failure(badValueMessage(bad->index, bad->value, u""));

  const Profile profile = readProfile(environment.profile, settings.iniFiles);
  IniKeys ini(environment, profile, settings);
  if (Status read = ini.readAll(SettingReading::kAtStart); !read) return read;
  settings.FortuneDir = expandPath(settings.FortuneDir);
  if (settings.FortuneDir.empty()) {
    return failure(settings.bOverridden[kFortuneDirIndex]
                       ? u"Fortune Directory not set!\nThe option -FD= names none."
                       : u"Fortune Directory not set!\nSet FortuneDir in " + settings.sIniFile + u", or give -FD=DIR.");
  }
  if (settings.ShoKismo) return {};

  // The window's own settings are read, and so checked, only when a window
  // will be shown: without a display the fortune is printed and they would
  // change nothing.
  auto& window = environment.windows.services();
  if (!window.showsWindows()) return {};
  if (const auto* bad = firstBadValue(badValues, true)) return failure(badValueMessage(bad->index, bad->value, u""));
  if (Status read = ini.readAll(SettingReading::kInWindowMode); !read) return read;
  settings.lFrameX = window.dialogFrameX();
  settings.lFrameY = window.dialogFrameY();
  return {};
}

void RefreshEachUseSettings(const KismoEnvironment& environment, Settings& settings) {
  const Profile profile = readProfile(environment.profile, settings.iniFiles);
  IniKeys ini(environment, profile, settings);
  ini.readText(kShowPositionIndex, kSettingRows[kShowPositionIndex].fallback);
  ini.readText(kPrependFileIndex, kSettingRows[kPrependFileIndex].fallback);
  // The default place is looked for (and its folder made) only when
  // neither the option nor the INI file names one.
  if (settings.bOverridden[kSaveFortuneFileIndex]) return;
  const SettingRow& row = kSettingRows[kSaveFortuneFileIndex];
  auto named = readIniText(profile, kIniSection, row.iniKey);
  settings.iniSource[kSaveFortuneFileIndex] = profile.fileOf(kIniSection, row.iniKey);
  settings.SaveFortuneFile =
      named ? std::move(*named)
            : defaultLastFortunePath(environment.files, environment.program, environment.folders, row.fallback);
}

}  // namespace kismo
