// Fuzzes whole draws through a Fortune object over fuzzed fortune databases
// in a file system held in memory: hostile headers and offset tables, texts
// that are missing or refuse to open, any settings. Every read of sFortune
// must either give a fortune in normal form whose length iFortuneLen
// reports and the length window holds, cut from the text at one of the
// offsets the index gives, or give nothing with iFortuneLen 0 and a
// message; no file may stay open.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "server/fortune.h"
#include "server/index_file.h"
#include "server/rotation.h"
#include "testing/callback_yield.h"
#include "testing/fortune_database.h"
#include "testing/fuzz_check.h"
#include "testing/memory_file_system.h"
#include "testing/scripted_random.h"

namespace {

using kismo::testing::netLong;

constexpr std::u16string_view kDirectory = u"/fortunes";
constexpr std::size_t kMostDatabases = 3;
constexpr std::int32_t kMostStructuredFortunes = 24;

struct Database {
  std::u16string name;
  std::string text;
  std::string index;
  std::vector<std::int32_t> offsets;  // as written, when the fuzzer built the index
  std::int32_t flags = 0;
  char delimiter = '%';
  bool structured = false;
  std::vector<std::u16string> normalForms;  // of the fortunes at the offsets, once needed
};

// Mostly a well-formed header over fuzzed numbers, so the draw itself gets
// exercised; sometimes raw bytes, so the header checks do too.
Database makeDatabase(FuzzedDataProvider& input, std::size_t number) {
  Database db;
  db.name = u"db" + std::u16string(1, static_cast<char16_t>(u'0' + number));
  db.text = input.ConsumeRandomLengthString(1024);
  db.structured = input.ConsumeBool();
  if (!db.structured) {
    db.index = input.ConsumeRandomLengthString(64);
    return db;
  }
  const std::int32_t hostileCounts[] = {-2147483647, -1, 32767, 32768, 2147483647};
  const auto count = input.ConsumeIntegralInRange<int>(0, 31) == 0
                         ? hostileCounts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(hostileCounts) - 1)]
                         : input.ConsumeIntegralInRange<std::int32_t>(-1, kMostStructuredFortunes);
  const auto longest = input.ConsumeIntegral<std::int32_t>();
  const auto shortest = input.ConsumeIntegral<std::int32_t>();
  db.flags = input.ConsumeIntegral<std::int32_t>();
  db.delimiter = static_cast<char>(input.ConsumeIntegral<std::uint8_t>());
  db.index = netLong(1) + netLong(count) + netLong(longest) + netLong(shortest) + netLong(db.flags) +
             std::string{db.delimiter, 0, 0, 0};
  const auto entries = std::min(std::max(count, 0), kMostStructuredFortunes);
  for (std::int32_t i = 0; i < entries && input.remaining_bytes() > 0; ++i) {
    const auto offset = input.ConsumeBool() ? input.ConsumeIntegral<std::int32_t>()
                                            : input.ConsumeIntegralInRange<std::int32_t>(0, db.text.size());
    db.offsets.push_back(offset);
    db.index += netLong(offset);
  }
  return db;
}

// The length window a client with these settings asked for.
struct Window {
  std::int32_t lowest = 0;
  std::int32_t beyond = 32767;
};

Window windowFor(std::int32_t limit, const std::u16string& preference) {
  if (limit > 32767) limit = 160;  // refused, so the default stays
  limit = std::max(limit, 12);
  if (preference == u"SHORT" || preference == u"short") return {0, limit};
  if (preference == u"LONG" || preference == u"Long") return {limit, 32767};
  return {};
}

// Where the text file of `db` lies; its index lies beside it with ".dat".
std::u16string textPathOf(const Database& db) { return std::u16string(kDirectory) + u"/" + db.name; }

// True when the index of `db` claims more fortunes than a fuzzed table
// holds, read the way the server reads it.
bool claimsManyFortunes(kismo::FileSystem& files, const Database& db) {
  kismo::FortuneFileRec rec;
  rec.sDatFile = textPathOf(db) + u".dat";
  return kismo::bReadDatHeader(files, rec) && rec.lNumStr > kMostStructuredFortunes;
}

bool isNormalForm(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\t') return false;
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) return false;
  }
  return true;
}

// True when `text` is the fortune at one of the offsets the index holds
// for the database, or at 0, where a failed lookup reads from. The normal
// forms are worked out once per input.
bool cameFrom(const std::u16string& text, Database& db) {
  if (db.normalForms.empty()) {
    std::vector<std::int32_t> offsets = db.offsets;
    offsets.push_back(0);
    for (const auto offset : offsets) {
      if (offset < 0) continue;
      const auto fortune = kismo::testing::cutFortune(db.text, static_cast<std::size_t>(offset), db.delimiter);
      db.normalForms.push_back(kismo::testing::normalised(fortune.bytes));
    }
  }
  std::u16string plain = text;
  kismo::DecodeRotated(plain, db.flags);
  for (const auto& normal : db.normalForms) {
    if (normal == plain) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  kismo::testing::MemoryFileSystem files;
  kismo::testing::ScriptedRandom random({}, input.ConsumeIntegral<std::uint64_t>());
  kismo::testing::CallbackYield events;
  kismo::Fortune fortune({files, random, events});

  const auto limit = input.ConsumeIntegralInRange<std::int32_t>(-5, 33000);
  const std::u16string preferences[] = {u"", u"SHORT", u"Long", u"short", u" LONG", u"LONG"};
  const auto preference = preferences[input.ConsumeIntegralInRange<std::size_t>(0, std::size(preferences) - 1)];
  const std::u16string useFiles[] = {u"", u"db0", u"db1", u"missing", u"db0.dat"};
  const auto useFile = useFiles[input.ConsumeIntegralInRange<std::size_t>(0, std::size(useFiles) - 1)];
  fortune.put_sFortuneDir(kDirectory);
  fortune.put_iLimitLength(limit);
  fortune.put_sPreferedLength(preference);
  fortune.put_sUseFortuneFile(useFile);
  Window window = windowFor(limit, preference);

  std::vector<Database> databases;
  const auto count = input.ConsumeIntegralInRange<std::size_t>(1, kMostDatabases);
  for (std::size_t i = 0; i < count; ++i) {
    databases.push_back(makeDatabase(input, i));
    const Database& db = databases.back();
    const std::u16string path = textPathOf(db);
    files.add(path + u".dat", db.index);
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
      case 0:
        break;  // the text file is missing
      case 1:
        files.add(path, db.text).refuseOpening = true;
        break;
      default:
        files.add(path, db.text).largestRead = input.ConsumeIntegralInRange<std::size_t>(0, 130);
    }
  }

  // A draw over an index that claims more fortunes than its table holds,
  // none of which fits the window, tries every reachable number, up to
  // 32767, and costs about a second here; the draw tests cover that path.
  // So such databases come with a window every fortune fits, and the
  // fuzzer stays fast.
  if (std::ranges::any_of(databases, [&](const Database& db) { return claimsManyFortunes(files, db); })) {
    fortune.put_sPreferedLength(u"");
    window = {};
  }

  for (int draw = 0; draw < 2; ++draw) {
    const std::u16string text = fortune.get_sFortune();
    const std::int16_t length = fortune.get_iFortuneLen();
    const std::u16string error = fortune.get_LastError();
    FUZZ_CHECK(files.openFiles() == 0);
    if (!error.empty()) {
      FUZZ_CHECK(error.starts_with(u"ZELNOR: "));
      FUZZ_CHECK(text.empty() && length == 0);
      continue;
    }
    FUZZ_CHECK(length == static_cast<std::int32_t>(text.size()));
    FUZZ_CHECK(window.lowest <= length && length < window.beyond);
    FUZZ_CHECK(isNormalForm(text));
    bool found = false;
    for (auto& db : databases) found = found || (db.structured && cameFrom(text, db));
    bool anyRaw = false;
    for (const auto& db : databases) anyRaw = anyRaw || !db.structured;
    FUZZ_CHECK(found || anyRaw);
  }
  return 0;
}
