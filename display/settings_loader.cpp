/*
 * Fills the settings from the command line and the INI file, in an order that later steps rely on.
 * LocateIniFile stores the file's path first, ParseCommandLine then stores the options and marks
 * them in bOverridden, and IniKeys supplies the settings left unmarked. Problems are reported
 * through ProgramMessages.
 */
#include "display/settings_loader.h"

#include <limits>
#include <string>
#include <vector>

#include "display/command_line.h"
#include "display/kismo_files.h"

namespace kismo {
namespace {

// Reads the INI keys of one run: the text and integer readers bound to the
// program's INI file and section.
class IniKeys {
 public:
  // Both members are references, so the settings object must outlive the reader and its sIniFile
  // must already be set when keys are read.
  IniKeys(const KismoEnvironment& environment, const Settings& settings)
      : profile_(environment.profile), file_(settings.sIniFile) {}

  std::u16string text(SettingIndex index, std::u16string_view fallback) {
    return sReadIni(profile_, file_, kIniSection, kSettingNames[index], fallback);
  }

  std::int32_t number(SettingIndex index, std::int32_t fallback) {
    return iReadIni(profile_, file_, kIniSection, kSettingNames[index], fallback);
  }

  // An Integer key; the message naming its text when it lies outside the
  // 16-bit range.
  std::int16_t integer(SettingIndex index, std::int16_t fallback, ProgramMessages& messages) {
    // The number is read at 32 bits so that the range can be tested before narrowing; 40000 cast
    // straight to 16 bits would turn into -25536.
    const std::int32_t value = number(index, fallback);
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
      // The key is read again as text, so the message shows what the file says and not the parsed
      // number.
      messages.fatal(badValueMessage(index, text(index, u"")));
    }
    return static_cast<std::int16_t>(value);
  }

 private:
  ProfileReader& profile_;
  const std::u16string& file_;
};

}  // namespace

void LocateIniFile(const KismoEnvironment& environment, Settings& settings,
                   ProgramMessages& messages) {
  const auto& program = environment.program;
  std::vector<std::u16string> candidates;
  if (const auto named = findIniOption(environment.arguments)) {
    candidates.push_back(named->find(u'/') == std::u16string::npos ? pathInDirectory(program.directory, *named)
                                                                 : *named);
  } else {
    candidates = iniFileCandidates(program);
  }
  // The order of the candidates is their rank: the first that is an ordinary file ends the search.
  for (const auto& candidate : candidates) {
    if (environment.files.isOrdinaryFile(candidate)) {
      settings.sIniFile = candidate;
      return;
    }
  }
  std::u16string places;
  for (const auto& candidate : candidates) places += (places.empty() ? u"" : u", ") + candidate;
  messages.fatal(u"Cannot find Kismo INI file!\nLooked for " + places + u".");
}

void LoadSettings(const KismoEnvironment& environment, Settings& settings,
                  ProgramMessages& messages) {
  LocateIniFile(environment, settings, messages);
  if (const auto bad = ParseCommandLine(environment.arguments, settings)) {
    messages.fatal(badValueMessage(bad->index, bad->value));
  }

  IniKeys ini(environment, settings);
  const auto& given = settings.bOverridden;
  if (!given[kFortuneDirIndex]) settings.FortuneDir = ini.text(kFortuneDirIndex, u"");
  if (!given[kAutoExitIndex]) settings.AutoExit = ini.number(kAutoExitIndex, 0) != 0;
  if (!given[kShoKismoIndex]) settings.ShoKismo = ini.number(kShoKismoIndex, 0) != 0;
  if (!given[kUseFortuneFileIndex]) settings.UseFortuneFile = ini.text(kUseFortuneFileIndex, u"");
  if (!given[kPreferedLengthIndex]) settings.PreferedLength = ini.text(kPreferedLengthIndex, u"");
  if (!given[kFortuneLenIndex]) settings.FortuneLen = ini.integer(kFortuneLenIndex, 160, messages);

  // Tested after both sources have had their turn, so an empty directory is caught whichever of
  // them supplied it.
  if (settings.FortuneDir.empty()) messages.fatal(u"Fortune Directory not set!");
  // With ShoKismo on no window is shown, so the window's keys are left unread and a bad FontSize
  // in the file cannot stop the run.
  if (settings.ShoKismo) return;

  if (!given[kFontNameIndex]) settings.FontName = ini.text(kFontNameIndex, u"MS Sans Serif");
  if (!given[kFontSizeIndex]) settings.FontSize = ini.integer(kFontSizeIndex, 12, messages);
  // INI colours are hexadecimal digits without a prefix, so "&H" is added, to the default as well:
  // 80000012 becomes &H80000012. An option's colour keeps its own form.
  if (!given[kFontColourIndex]) settings.FontColour = u"&H" + ini.text(kFontColourIndex, u"80000012");
  if (!given[kBackColourIndex]) settings.BackColour = u"&H" + ini.text(kBackColourIndex, u"8000000F");
  // The window services are asked for last, after the hidden case has returned.
  auto& window = environment.windows.services();
  settings.lFrameX = window.dialogFrameX();
  settings.lFrameY = window.dialogFrameY();
}

}  // namespace kismo
