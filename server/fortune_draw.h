// The draw behind one read of sFortune: pick a fortune at random, every
// fortune of the catalogue with the same chance, read it, and keep it when
// its length lies in the window; otherwise draw again.
//
// Fortunes are numbered through the databases in catalogue order, and a
// number is a 16-bit Integer, so only the first 32767 fortunes can ever be
// drawn. A draw that can never succeed ends with a message: at once when the
// counts add up to 0 or less or overflow a Long, and otherwise as soon as
// every reachable number has been ruled out (read and found outside the
// window, or failing the same way at every pick). A pick that lands on a
// ruled-out number is simply drawn again, without reading or yielding, so
// the fortunes that fit keep equal chances and each pass reads a fortune
// not read before: a draw makes at most one pass per reachable number.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "server/fortune_file_rec.h"
#include "server/length_window.h"
#include "server/server_environment.h"

namespace kismo {

// A fortune chosen by its number across the catalogue: fortune n of rec.
struct LuckyPick {
  const FortuneFileRec* rec = nullptr;
  std::int32_t n = 0;
  std::int16_t number = 0;  // its number across the catalogue, 1 to 32767
};

class FortuneDraw {
 public:
  // The catalogue must stay unchanged while the draw runs.
  FortuneDraw(const std::vector<FortuneFileRec>& FortuneFiles, LengthWindow window,
              ServerEnvironment environment, std::int16_t& iLastLen, std::u16string& sLastError);

  // Draws one fortune into `text`, in normal form and decoded, with its
  // length in iLastLen. False with the reason in sLastError.
  bool bGetFortune(std::u16string& text);

  // One pick: c = floor(total × r) + 1 walked through the catalogue's
  // counts. A c above 32767 is an overflow and the pass is repeated; once
  // that has happened in a draw, later picks take c among the reachable
  // numbers 1 to 32767 directly, which gives each the same chance as
  // repeating the full pick would, without thousands of empty passes when
  // the counts are huge.
  bool bGetLuckyFile(LuckyPick& pick);

 private:
  enum class Outcome { accepted, rejected, failed };

  // Picks until a number that was not ruled out comes up, without a pass
  // of its own for each; false when a pick fails or none is left.
  bool pickUnread(LuckyPick& pick);
  Outcome readFortune(const LuckyPick& pick, std::u16string& text);
  void ruleOut(std::int16_t number);
  bool everyNumberRuledOut() const;
  bool fail(std::u16string_view description);

  const std::vector<FortuneFileRec>& FortuneFiles_;
  const LengthWindow window_;
  ServerEnvironment environment_;
  std::int16_t& iLastLen_;
  std::u16string& sLastError_;

  std::int64_t total_ = 0;
  bool overflowSeen_ = false;
  bool rejectedForLength_ = false;
  std::bitset<kLargestInteger + 1> ruledOut_;
  std::int32_t ruledOutCount_ = 0;
};

}  // namespace kismo
