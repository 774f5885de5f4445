// Class `Fortune`: one client's fortune settings, its catalogue of fortune
// databases and the draw. The component layer exposes it as `_Fortune`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/fortune_file_rec.h"
#include "server/length_window.h"
#include "server/server_environment.h"

namespace kismo {

class Fortune {
 public:
  // Class_Initialize: no preference, limit 160, window (0, 32767).
  explicit Fortune(ServerEnvironment environment);

  std::int16_t get_iFortuneLen() const;
  // False when the value does not fit an Integer (the overflow error);
  // nothing changes then.
  bool put_iLimitLength(std::int32_t value);
  std::u16string get_sFortune();
  void put_sFortuneDir(std::u16string_view value);
  std::u16string get_LastError();
  void put_sPreferedLength(std::u16string_view value);
  void put_sUseFortuneFile(std::u16string_view value);

 private:
  // Builds the catalogue unless one for the current settings exists,
  // re-seeding the random generator first.
  bool bInitFiles();
  // Every property write discards the catalogue.
  void settingsChanged();

  ServerEnvironment environment_;
  std::u16string sDir;
  std::u16string sUseFile;
  std::int16_t iPreferedMode = kNoPreference;
  std::int16_t iLimit = kDefaultLimit;
  std::int16_t iLastLen = 0;
  std::u16string sLastError;
  LengthWindow window_;  // iMinLen, iMaxLen
  bool bReady = false;
  std::vector<FortuneFileRec> FortuneFiles;

  // Client event handlers run during the yields of a build or a draw and
  // may call back into this object. A nested sFortune is refused; a
  // property write counts here, so a build it interrupted is not taken as
  // the catalogue of the new settings.
  bool drawing_ = false;
  std::uint64_t settingsWrites_ = 0;
};

}  // namespace kismo
