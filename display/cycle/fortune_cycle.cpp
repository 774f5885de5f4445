#include "display/cycle/fortune_cycle.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "common/text.h"
#include "display/program/kismo_files.h"
#include "display/program/last_fortune_file.h"
#include "display/settings/path_expansion.h"
#include "display/settings/setting_checks.h"
#include "display/settings/settings_loader.h"
#include "display/settings/value_conversion.h"
#include "hosting/bstr.h"

namespace kismo {

std::int32_t autoExitTicks(std::int32_t length) {
  const double quotient = length / 20.0;
  return quotient > 6 ? static_cast<std::int32_t>(roundHalfEven(quotient)) : 6;
}

FortuneCycle::FortuneCycle(KismoEnvironment& environment)
    : environment_(environment), messages_(environment.windows, environment.end) {}

int FortuneCycle::run() {
  Main();
  return std::max(window().runEventLoop(), messages_.exitStatus());
}

void FortuneCycle::Main() {
  LoadSettings(environment_, settings_, messages_);
  configureServer();
  warn(useFortuneFileWarning(origin(kUseFortuneFileIndex), settings_.UseFortuneFile, settings_.FortuneDir,
                             environment_.files));
  ShowNextFortune();
  if (auto* loaded = environment_.windows.loaded()) loaded->processPendingEvents();
  if (settings_.ShoKismo) messages_.endProgram();
}

void FortuneCycle::configureServer() {
  std::u16string error;
  objFortune.reset(environment_.fortunes.createFortune(error));
  if (!objFortune) messages_.fatal(u"Cannot create Zelnor.Fortune: " + error);
  checkServer(objFortune->put_sFortuneDir(hosting::OwnedBstr(settings_.FortuneDir).get()),
              u"sFortuneDir");
  checkServer(objFortune->put_iLimitLength(settings_.FortuneLen), u"iLimitLength");
  checkServer(objFortune->put_sPreferedLength(hosting::OwnedBstr(settings_.PreferedLength).get()),
              u"sPreferedLength");
  checkServer(objFortune->put_sUseFortuneFile(hosting::OwnedBstr(settings_.UseFortuneFile).get()),
              u"sUseFortuneFile");
}

// The server reports its failures through LastError; a failed call itself
// means the object is broken, and the program ends as it would on any
// run-time error.
void FortuneCycle::checkServer(abi::HRESULT result, std::u16string_view member) {
  if (abi::succeeded(result)) return;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
  messages_.fatal(u"Zelnor.Fortune failed at " + std::u16string(member) + u" with error " +
                  asciiToU16(code) + u".");
}

std::int32_t FortuneCycle::colourNumber(SettingIndex index) {
  const auto& text = index == kFontColourIndex ? settings_.FontColour : settings_.BackColour;
  const auto colour = toColourNumber(text);
  if (!colour) {
    const SettingOrigin from = origin(index);
    messages_.fatal(badValueMessage(index, writtenColour(text, from.iniFile.empty()), from.iniFile));
  }
  return *colour;
}

SettingOrigin FortuneCycle::origin(SettingIndex index) const {
  return {index, settings_.bOverridden[index] ? std::u16string_view() : std::u16string_view(settings_.sIniFile)};
}

void FortuneCycle::warn(const std::optional<std::u16string>& warning) {
  if (warning) environment_.warnings.warn(*warning);
}

void FortuneCycle::ShowNextFortune() {
  if (!settings_.ShoKismo) {
    window().setEventSink(this);
    window().createWindow();
    // Without a display the window's own settings were not read: the
    // fortune is printed.
    if (window().showsWindows()) {
      window().setFont(textOfPathBytes(settings_.FontName), settings_.FontSize);
      window().setTextColour(colourNumber(kFontColourIndex));
      window().setBackColour(colourNumber(kBackColourIndex));
    }
  }

  hosting::OwnedBstr fortune;
  checkServer(objFortune->get_sFortune(fortune.put()), u"sFortune");
  std::int16_t iFortuneLen = 0;
  checkServer(objFortune->get_iFortuneLen(&iFortuneLen), u"iFortuneLen");
  if (iFortuneLen <= 0) {
    hosting::OwnedBstr lastError;
    checkServer(objFortune->get_LastError(lastError.put()), u"LastError");
    messages_.fatal(lastError.str());
  }

  const std::u16string text = fortune.str();
  if (!settings_.ShoKismo) {
    window().sDisplay(text, settings_.lFrameX, settings_.lFrameY);
    window().placeWindow(showPosition());
  }
  SaveFortune(text);
  lAutoExitLen = iFortuneLen;
  ArmAutoExit();
}

std::u16string FortuneCycle::showPosition() {
  if (!settings_.bOverridden[kShowPositionIndex]) {
    const SettingRow& row = kSettingRows[kShowPositionIndex];
    settings_.ShowPosition = sReadIni(environment_.profile, settings_.sIniFile, kIniSection, row.iniKey, row.fallback);
  }
  return settings_.ShowPosition;
}

void FortuneCycle::CloseFortune() {
  window().destroyWindow();
  window().processPendingEvents();
  if (!bAgain) messages_.endProgram();
  bAgain = false;
  ShowNextFortune();
}

void FortuneCycle::ArmAutoExit() {
  // In hidden mode there is no window whose timer could run.
  if (settings_.ShoKismo) return;
  window().setTimerEnabled(false);
  if (!settings_.AutoExit) return;
  window().lTimeToEnd(autoExitTicks(lAutoExitLen));
  window().setTimerEnabled(true);
}

void FortuneCycle::SaveFortune(std::u16string_view text) {
  auto& profile = environment_.profile;
  const auto& given = settings_.bOverridden;
  std::u16string error;
  try {
    if (!given[kPrependFileIndex]) {
      const SettingRow& row = kSettingRows[kPrependFileIndex];
      settings_.PrependFile = sReadIni(profile, settings_.sIniFile, kIniSection, row.iniKey, row.fallback);
    }
    const auto prepend = expandPath(settings_.PrependFile);
    warn(prependFileWarning(origin(kPrependFileIndex), prepend, environment_.files));
    const SettingRow& row = kSettingRows[kSaveFortuneFileIndex];
    const auto fallback =
        defaultLastFortunePath(environment_.files, environment_.program, environment_.folders, row.fallback);
    const auto path = given[kSaveFortuneFileIndex]
                          ? settings_.SaveFortuneFile
                          : sReadIni(profile, settings_.sIniFile, kIniSection, row.iniKey, fallback);
    if (saveLastFortune(environment_.files, expandPath(path), prepend, text, error)) return;
  } catch (const std::bad_alloc&) {
    error = u"Out of memory";
  }
  messages_.error(u"An error occured in SaveFortune! " + error);
}

void FortuneCycle::onCharacterKey() { CloseFortune(); }

void FortuneCycle::onMouseUp(int button) {
  if (button == kRightButton) bAgain = true;
  CloseFortune();
}

}  // namespace kismo
