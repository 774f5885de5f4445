/*
 * Holds one client's settings and draws fortunes that fit them. Each setting write marks the
 * catalogue stale; the next get_sFortune has bInitFiles rebuild it and then draws from it. A
 * failed read gives empty text, length 0 and a message in sLastError, which stays until it is
 * read, replaced or cleared by a successful draw.
 */
#include "server/fortune.h"

#include "server/fortune_catalogue.h"
#include "server/fortune_draw.h"
#include "server/server_messages.h"

namespace kismo {
namespace {

constexpr std::u16string_view kBusyMessage =
    u"ZELNOR: A fortune is already being drawn by this object; sFortune cannot be read again until it is done!";

// Marks the object as drawing for the lifetime of one sFortune read.
class DrawingScope {
 public:
  explicit DrawingScope(bool& drawing) : drawing_(drawing) { drawing_ = true; }
  ~DrawingScope() { drawing_ = false; }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  bool& drawing_;
};

}  // namespace

Fortune::Fortune(ServerEnvironment environment) : environment_(environment) {}

std::int16_t Fortune::get_iFortuneLen() const { return iLastLen; }

bool Fortune::put_iLimitLength(std::int32_t value) {
  const auto limit = limitFrom(value);
  if (!limit) return false;
  iLimit = *limit;
  window_ = SetLengthBounds(iPreferedMode, iLimit);
  settingsChanged();
  return true;
}

std::u16string Fortune::get_sFortune() {
  // Has to come before the DrawingScope: a nested read that made its own would clear the flag of
  // the outer draw when it returned.
  if (drawing_) {
    sLastError = kBusyMessage;
    iLastLen = 0;
    return {};
  }
  const DrawingScope scope(drawing_);
  std::u16string text;
  try {
    if (bInitFiles()) {
      FortuneDraw draw(FortuneFiles, window_, environment_, iLastLen, sLastError);
      if (draw.bGetFortune(text)) {
        sLastError.clear();
        return text;
      }
    }
  } catch (const std::exception& error) {
    sLastError = errorMessage(u"Fortune [PropertyGet]", describeError(error));
  }
  iLastLen = 0;
  return {};
}

void Fortune::put_sFortuneDir(std::u16string_view value) {
  sDir = value;
  settingsChanged();
}

std::u16string Fortune::get_LastError() {
  std::u16string error = std::move(sLastError);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  sLastError.clear();
  return error;
}

void Fortune::put_sPreferedLength(std::u16string_view value) {
  iPreferedMode = preferedModeFrom(value);
  window_ = SetLengthBounds(iPreferedMode, iLimit);
  settingsChanged();
}

void Fortune::put_sUseFortuneFile(std::u16string_view value) {
  sUseFile = value;
  settingsChanged();
}

bool Fortune::bInitFiles() {
  if (bReady) return true;
  environment_.random.seedFromClock();
  const auto writesBefore = settingsWrites_;
  const bool built =
      bGetFortuneFiles({sDir, sUseFile, window_}, environment_.files, environment_.events, FortuneFiles, sLastError);
  // If a handler's write during the build raises settingsWrites_ from 4 to 5, bReady stays false:
  // this read still draws from the catalogue just built, and the next one rebuilds.
  bReady = built && settingsWrites_ == writesBefore;
  return built;
}

void Fortune::settingsChanged() {
  bReady = false;
  ++settingsWrites_;
}

}  // namespace kismo
