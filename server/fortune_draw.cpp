/*
 * Runs a draw as a loop of passes: yield, pick a number not yet ruled out, then read that fortune
 * and test its length. A rejected number is marked in a bitset shared by picking and reading,
 * which is what makes the loop end. A file that cannot be used ends the draw at once. Length and
 * error text go out through references held since construction, so their targets must outlive the
 * object.
 */
#include "server/fortune_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "common/text.h"
#include "server/fortune_reader.h"
#include "server/index_file.h"
#include "server/rotation.h"
#include "server/server_messages.h"

namespace kismo {
namespace {

constexpr std::int64_t kLargestLong = std::numeric_limits<std::int32_t>::max();

std::u16string missingTextMessage(const FortuneFileRec& rec) {
  return u"ZELNOR: Fortune file " + rec.sTextFile + u" does not exist!\r\nFix it, or remove the data file (" +
         rec.sDatFile + u").";
}

}  // namespace

FortuneDraw::FortuneDraw(const std::vector<FortuneFileRec>& FortuneFiles, LengthWindow window,
                         ServerEnvironment environment, std::int16_t& iLastLen, std::u16string& sLastError)
    : FortuneFiles_(FortuneFiles),
      window_(window),
      environment_(environment),
      iLastLen_(iLastLen),
      sLastError_(sLastError) {
  // The sum is kept in 64 bits, so counts of 2147483647 and 1 add up to 2147483648 and the range
  // check still sees it.
  for (const auto& rec : FortuneFiles_) total_ += rec.lNumStr;
}

bool FortuneDraw::bGetLuckyFile(LuckyPick& pick) {
  if (total_ <= 0 || total_ > kLargestLong) return false;
  const std::int64_t range = overflowSeen_ ? std::min<std::int64_t>(total_, kLargestInteger) : total_;
  const double r = environment_.random.next();
  // With a total of 8 and r = 0.25, c is floor(2) + 1 = 3. The clamp keeps c in range even for an
  // r of 1, which would give 9.
  std::int64_t c = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(range * r)) + 1, 1, range);
  if (c > kLargestInteger) {
    overflowSeen_ = true;
    sLastError_ = errorMessage(u"bGetLuckyFile", kOverflow);
    return false;
  }
  // The number is saved before the walk, because the walk reduces c to a position within one
  // database.
  const auto number = static_cast<std::int16_t>(c);
  for (const auto& rec : FortuneFiles_) {
    // With counts 3 and 5, c = 4 passes over the first database, becomes 1 and picks fortune 1 of
    // the second.
    if (c <= rec.lNumStr) {
      pick = {&rec, static_cast<std::int32_t>(c), number};
      return true;
    }
    c -= rec.lNumStr;
    // Negative counts push c up; the same number fails this way every time.
    if (c > kLargestInteger) {
      sLastError_ = errorMessage(u"bGetLuckyFile", kOverflow);
      break;
    }
  }
  // Only the break above leads here: c starts no higher than the total, and each subtraction
  // leaves it at 1 or more, so the walk cannot run off the end.
  ruleOut(number);
  return false;
}

bool FortuneDraw::bGetFortune(std::u16string& text) {
  if (total_ > kLargestLong) {
    sLastError_ = errorMessage(u"bGetLuckyFile", kOverflow);
    return false;
  }
  if (total_ <= 0) {
    sLastError_ = u"ZELNOR: The fortune data files hold no fortunes to draw!";
    return false;
  }
  try {
    for (;;) {
      text.clear();
      environment_.events.yield();
      LuckyPick pick;
      if (pickUnread(pick)) {
        switch (readFortune(pick, text)) {
          case Outcome::accepted:
            return true;
          case Outcome::failed:
            return false;
          case Outcome::rejected:
            rejectedForLength_ = true;
            ruleOut(pick.number);
            break;
        }
      }
      if (everyNumberRuledOut()) {
        // Without a length rejection, the overflow message left by bGetLuckyFile stands.
        if (rejectedForLength_) sLastError_ = u"ZELNOR: No fortunes of specified size can be found!";
        return false;
      }
    }
  } catch (const std::exception& error) {
    return fail(describeError(error));
  }
}

bool FortuneDraw::pickUnread(LuckyPick& pick) {
  while (!everyNumberRuledOut()) {
    if (!bGetLuckyFile(pick)) return false;
    if (!ruledOut_.test(pick.number)) return true;
  }
  return false;
}

FortuneDraw::Outcome FortuneDraw::readFortune(const LuckyPick& pick, std::u16string& text) {
  const FortuneFileRec& rec = *pick.rec;
  FileSystem& files = environment_.files;
  if (!files.isOrdinaryFile(rec.sTextFile)) {
    sLastError_ = missingTextMessage(rec);
    return Outcome::failed;
  }
  const auto offset = fortuneOffsetForDraw(files, rec, pick.n);
  // This tests for a missing value; an offset of 0 is valid and means the start of the text.
  if (!offset) {
    fail(u"Cannot read " + rec.sDatFile + u": the offset of fortune " + asciiToU16(std::to_string(pick.n)) +
         u" is negative");
    return Outcome::failed;
  }
  std::u16string error;
  const auto file = files.openRead(rec.sTextFile, error);
  if (!file) {
    fail(pathError(rec.sTextFile, error));
    return Outcome::failed;
  }
  if (!file->seek(*offset)) {
    fail(pathError(rec.sTextFile, file->error()));
    return Outcome::failed;
  }
  if (!bReadFortune(*file, text, rec.bDelim, iLastLen_, sLastError_)) return Outcome::failed;
  // The length is already in iLastLen_ here, so it is left there even when the fortune is
  // rejected.
  if (!window_.contains(iLastLen_)) return Outcome::rejected;
  DecodeRotated(text, rec.lFlags);
  return Outcome::accepted;
}

void FortuneDraw::ruleOut(std::int16_t number) {
  // Counting a number twice would make the draw give up while unread fortunes remain.
  if (ruledOut_.test(number)) return;
  ruledOut_.set(number);
  ++ruledOutCount_;
}

bool FortuneDraw::everyNumberRuledOut() const {
  // For a total of 40000 the limit is 32767, as higher numbers can never be picked.
  return ruledOutCount_ >= std::min<std::int64_t>(total_, kLargestInteger);
}

bool FortuneDraw::fail(std::u16string_view description) {
  sLastError_ = errorMessage(u"bGetFortune", description);
  return false;
}

}  // namespace kismo
