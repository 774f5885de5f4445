/*
 * Runs the cycle of loading settings, configuring the fortune server, and drawing, showing and
 * saving a fortune. run() calls Main() and then the window's event loop, whose key and mouse
 * events lead to CloseFortune, which either ends the program or starts another round. Steps return
 * a Status, and a failed one reaches stop(), which reports it and sets ended_, the flag that keeps
 * later input from acting. With ShoKismo set, ShowNextFortune creates no window and the program
 * ends after one fortune.
 */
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

// A twentieth of the length, but at least 6. A length of 100 gives 5 and so 6, and 160 gives 8;
// 130 gives 6.5, which passes the comparison and is then rounded to the even 6.
std::int32_t autoExitTicks(std::int32_t length) {
  const double quotient = length / 20.0;
  return quotient > 6 ? static_cast<std::int32_t>(roundHalfEven(quotient)) : 6;
}

FortuneCycle::FortuneCycle(KismoEnvironment& environment)
    : environment_(environment), messages_(environment.windows) {}

// The event loop is skipped if Main() already ended the program. Taking the larger status keeps a
// non-zero one from messages_ when the loop itself returns 0.
int FortuneCycle::run() {
  Main();
  const int loopStatus = ended_ ? 0 : window().runEventLoop();
  return std::max(loopStatus, messages_.exitStatus());
}

// Has no value while the program is still running.
std::optional<int> FortuneCycle::endStatus() const {
  if (!ended_) return std::nullopt;
  return messages_.exitStatus();
}

void FortuneCycle::stop(const Status& failed) {
  messages_.error(failed.error());
  ended_ = true;
}

void FortuneCycle::Main() {
  if (Status started = start(); !started) return stop(started);
  warn(useFortuneFileWarning(origin(kUseFortuneFileIndex), settings_.UseFortuneFile, settings_.FortuneDir,
                             environment_.files));
  if (Status shown = ShowNextFortune(); !shown) return stop(shown);
  if (auto* loaded = environment_.windows.loaded()) loaded->processPendingEvents();
  // Hidden mode has no window to close, so the end is set here and run() does not enter the event
  // loop.
  if (settings_.ShoKismo) ended_ = true;
}

Status FortuneCycle::start() {
  if (Status loaded = LoadSettings(environment_, settings_); !loaded) return loaded;
  return configureServer();
}

// Needs the settings loaded by start(). Each value is passed on only while the earlier ones
// succeeded, so the returned Status names the first member that failed.
Status FortuneCycle::configureServer() {
  auto created = environment_.fortunes.createFortune();
  if (!created) return failure(u"Cannot create Zelnor.Fortune: " + created.error());
  objFortune.reset(*created);
  Status set = checkServer(objFortune->put_sFortuneDir(hosting::OwnedBstr(settings_.FortuneDir).get()),
                           u"sFortuneDir");
  if (set) set = checkServer(objFortune->put_iLimitLength(settings_.FortuneLen), u"iLimitLength");
  if (set) {
    set = checkServer(objFortune->put_sPreferedLength(hosting::OwnedBstr(settings_.PreferedLength).get()),
                      u"sPreferedLength");
  }
  if (set) {
    set = checkServer(objFortune->put_sUseFortuneFile(hosting::OwnedBstr(settings_.UseFortuneFile).get()),
                      u"sUseFortuneFile");
  }
  return set;
}

// The server reports its failures through LastError; a failed call itself
// means the object is broken, and the program ends as it would on any
// run-time error.
Status FortuneCycle::checkServer(abi::HRESULT result, std::u16string_view member) {
  if (abi::succeeded(result)) return {};
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
  return failure(u"Zelnor.Fortune failed at " + std::u16string(member) + u" with error " + asciiToU16(code) +
                 u".");
}

// Converts the colour when it is needed, so a bad text fails here, and the message carries the INI
// file it came from, if there is one.
Result<std::int32_t> FortuneCycle::colourNumber(SettingIndex index) {
  const auto& text = index == kFontColourIndex ? settings_.FontColour : settings_.BackColour;
  const auto colour = toColourNumber(text);
  if (!colour) {
    const SettingOrigin from = origin(index);
    return failure(badValueMessage(index, writtenColour(text, from.iniFile.empty()), from.iniFile));
  }
  return *colour;
}

// A setting given on the command line gets an empty source, even if iniSource holds a file, so
// that messages do not blame the INI file for it.
SettingOrigin FortuneCycle::origin(SettingIndex index) const {
  return {index, settings_.bOverridden[index] ? std::u16string_view() : std::u16string_view(settings_.iniSource[index])};
}

void FortuneCycle::warn(const std::optional<std::u16string>& warning) {
  if (warning) environment_.warnings.warn(*warning);
}

// One round of the cycle. Success does not prove that a fortune was shown, because a close during
// the draw also returns an empty Status.
Status FortuneCycle::ShowNextFortune() {
  if (!settings_.ShoKismo) {
    window().setEventSink(this);
    window().createWindow();
    // Without a display the window's own settings were not read: the
    // fortune is printed.
    if (window().showsWindows()) {
      window().setFont(textOfPathBytes(settings_.FontName), settings_.FontSize);
      const auto textColour = colourNumber(kFontColourIndex);
      if (!textColour) return textColour.failure();
      window().setTextColour(*textColour);
      const auto backColour = colourNumber(kBackColourIndex);
      if (!backColour) return backColour.failure();
      window().setBackColour(*backColour);
    }
  }

  const auto drawn = drawFortune();
  if (!drawn) return drawn.failure();
  // The draw lets the window's events run: a close among them ended the
  // program before this fortune could be shown or saved.
  if (ended_) return {};

  const std::u16string& text = *drawn;
  // Comes before the frame, position, save and countdown settings are used below, so this round
  // works with the refreshed values.
  RefreshEachUseSettings(environment_, settings_);
  if (!settings_.ShoKismo) {
    window().sDisplay(text, settings_.lFrameX, settings_.lFrameY);
    window().placeWindow(settings_.ShowPosition);
  }
  // A failed save is reported inside and does not end the round, so the countdown is still armed.
  SaveFortune(text);
  ArmAutoExit();
  return {};
}

// Draws from the server and keeps the fortune's length for the countdown.
Result<std::u16string> FortuneCycle::drawFortune() {
  hosting::OwnedBstr fortune;
  if (Status read = checkServer(objFortune->get_sFortune(fortune.put()), u"sFortune"); !read) {
    return read.failure();
  }
  std::int16_t iFortuneLen = 0;
  if (Status read = checkServer(objFortune->get_iFortuneLen(&iFortuneLen), u"iFortuneLen"); !read) {
    return read.failure();
  }
  // A length of zero or less means that the server has no fortune to give. Its LastError text
  // becomes the failure, which ends the program through stop().
  if (iFortuneLen <= 0) {
    hosting::OwnedBstr lastError;
    if (Status read = checkServer(objFortune->get_LastError(lastError.put()), u"LastError"); !read) {
      return read.failure();
    }
    return failure(lastError.str());
  }
  lAutoExitLen = iFortuneLen;
  return fortune.str();
}

// The old window is destroyed and its events are processed before another round creates the next
// one. bAgain is cleared before that round, so a plain close during its draw ends the program
// instead of asking for yet another fortune.
void FortuneCycle::CloseFortune() {
  window().destroyWindow();
  window().processPendingEvents();
  if (!bAgain) {
    ended_ = true;
    return;
  }
  bAgain = false;
  if (Status shown = ShowNextFortune(); !shown) stop(shown);
}

void FortuneCycle::ArmAutoExit() {
  // In hidden mode there is no window whose timer could run.
  if (settings_.ShoKismo) return;
  // Stopped first, so a countdown from the previous round cannot run on when AutoExit is off, and
  // the new time is set while the timer stands still.
  window().setTimerEnabled(false);
  if (!settings_.AutoExit) return;
  window().lTimeToEnd(autoExitTicks(lAutoExitLen));
  window().setTimerEnabled(true);
}

// Reports its own failure rather than returning it. Running out of memory is turned into a message
// too; other exceptions pass through to the caller.
void FortuneCycle::SaveFortune(std::u16string_view text) {
  std::u16string error;
  try {
    const auto prepend = expandPath(settings_.PrependFile);
    warn(prependFileWarning(origin(kPrependFileIndex), prepend, environment_.files));
    const Status saved = saveLastFortune(environment_.files, expandPath(settings_.SaveFortuneFile), prepend, text);
    if (saved) return;
    error = saved.error();
  } catch (const std::bad_alloc&) {
    error = u"Out of memory";
  }
  messages_.error(u"An error occured in SaveFortune! " + error);
}

// Input that arrives after the end is ignored, so CloseFortune does not run again.
void FortuneCycle::onCharacterKey() {
  if (!ended_) CloseFortune();
}

void FortuneCycle::onMouseUp(int button) {
  if (ended_) return;
  // Must be set before CloseFortune, which reads and clears it; other buttons leave it alone.
  if (button == kRightButton) bAgain = true;
  CloseFortune();
}

}  // namespace kismo
