// Class `Fortune`: one client's fortune settings, its catalogue of fortune
// databases and the draw. The component layer exposes it as `_Fortune`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
};

}  // namespace kismo
