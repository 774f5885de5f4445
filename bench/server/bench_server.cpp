// One sFortune on a built catalogue and one catalogue build over 1,000
// databases, each beside its floor: the system calls that the same work
// cannot do without.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/text.h"
#include "server/fortune.h"
#include "server/fortune_catalogue.h"
#include "server/fortune_draw.h"
#include "server/index_file.h"
#include "testing/fortune_database.h"

namespace kismo {
namespace {

constexpr int kFortunes = 2000;
constexpr int kDatabases = 1000;

std::vector<std::string> sampleFortunes(int count) {
  std::vector<std::string> fortunes;
  for (int i = 0; i < count; ++i) {
    fortunes.push_back("Fortune number " + std::to_string(i) + ":\n\tA saying of middling length, " +
                       std::string(static_cast<std::size_t>(40 + i % 200), 'x') + "\n\t\t-- Somebody");
  }
  return fortunes;
}

// One database for the draw, a directory of small ones for the build.
struct BenchData {
  BenchData() {
    drawText = testing::makeDatabase(drawDir, "sayings", sampleFortunes(kFortunes));
    const std::string index = testing::readFile(drawText + ".dat");
    for (int n = 0; n <= kFortunes; ++n) {
      const auto* entry = reinterpret_cast<const unsigned char*>(index.data()) + testing::kTableAt + 4 * n;
      offsets.push_back(static_cast<std::int32_t>(entry[0] << 24 | entry[1] << 16 | entry[2] << 8 | entry[3]));
    }
    const auto small = sampleFortunes(3);
    for (int i = 0; i < kDatabases; ++i) testing::makeDatabase(buildDir, "db" + std::to_string(i), small);
  }

  testing::TempDir drawDir;
  testing::TempDir buildDir;
  std::string drawText;
  std::vector<std::int32_t> offsets;  // kFortunes + 1: the last marks the end
};

BenchData& data() {
  static BenchData instance;
  return instance;
}

void BM_Draw(benchmark::State& state) {
  Fortune fortune(systemServerEnvironment());
  fortune.put_sFortuneDir(decodeText(data().drawDir.path().string()));
  for (auto _ : state) benchmark::DoNotOptimize(fortune.get_sFortune());
  if (fortune.get_iFortuneLen() <= 0) state.SkipWithError("no fortune drawn");
}
BENCHMARK(BM_Draw);

// Open, read `size` bytes, close; `position` moves there before reading.
void readFile(const std::string& path, char* buffer, std::size_t size, std::optional<off_t> position = {}) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (position) ::lseek(fd, *position, SEEK_SET);
  benchmark::DoNotOptimize(::read(fd, buffer, size));
  ::close(fd);
}

void BM_DrawFloor(benchmark::State& state) {
  const auto& d = data();
  const std::string index = d.drawText + ".dat";
  std::mt19937 engine(1);
  char buffer[4096];
  for (auto _ : state) {
    const int n = static_cast<int>(engine() % kFortunes);
    readFile(index, buffer, 4, testing::kTableAt + 4 * n);
    readFile(d.drawText, buffer, static_cast<std::size_t>(d.offsets[n + 1] - d.offsets[n]), d.offsets[n]);
  }
}
BENCHMARK(BM_DrawFloor);

// The floor with the two costs the draw takes on by design: the existence
// test of the text file, and reading it 128 bytes at a time up to the
// delimiter that ends the fortune.
void BM_DrawFloorWithExistenceTestAndChunks(benchmark::State& state) {
  const auto& d = data();
  const std::string index = d.drawText + ".dat";
  std::mt19937 engine(1);
  char buffer[128];
  for (auto _ : state) {
    const int n = static_cast<int>(engine() % kFortunes);
    struct stat info;
    benchmark::DoNotOptimize(::stat(d.drawText.c_str(), &info));
    readFile(index, buffer, 4, testing::kTableAt + 4 * n);
    const int fd = ::open(d.drawText.c_str(), O_RDONLY | O_CLOEXEC);
    ::lseek(fd, d.offsets[n], SEEK_SET);
    // The delimiter is the second-last byte of the fortune's span.
    for (std::int32_t read = 0; read < d.offsets[n + 1] - d.offsets[n] - 1;) read += ::read(fd, buffer, sizeof buffer);
    ::close(fd);
  }
}
BENCHMARK(BM_DrawFloorWithExistenceTestAndChunks);

void BM_Build(benchmark::State& state) {
  const CatalogueRequest request{decodeText(data().buildDir.path().string()), u"", {}};
  std::vector<FortuneFileRec> catalogue;
  std::u16string error;
  for (auto _ : state) {
    bGetFortuneFiles(request, systemFileSystem(), processEventYield(), catalogue, error);
  }
  if (catalogue.size() != kDatabases) state.SkipWithError("catalogue incomplete");
}
BENCHMARK(BM_Build)->Unit(benchmark::kMicrosecond);

void BM_BuildFloor(benchmark::State& state) {
  const std::string directory = data().buildDir.path().string() + "/";
  char header[24];
  for (auto _ : state) {
    DIR* listing = ::opendir(directory.c_str());
    while (const dirent* entry = ::readdir(listing)) {
      const std::size_t length = std::strlen(entry->d_name);
      if (length < 4 || std::strcmp(entry->d_name + length - 4, ".dat") != 0) continue;
      readFile(directory + entry->d_name, header, sizeof header);
    }
    ::closedir(listing);
  }
}
BENCHMARK(BM_BuildFloor)->Unit(benchmark::kMicrosecond);

// A draw over 32767 fortunes none of which fits: every one is read once.
void BM_GiveUpWhenNoneFits(benchmark::State& state) {
  testing::TempDir dir;
  testing::makeDatabase(dir, "tabs", std::vector<std::string>(32767, "\t\t"));
  Fortune fortune(systemServerEnvironment());
  fortune.put_sFortuneDir(decodeText(dir.path().string()));
  fortune.put_sPreferedLength(u"SHORT");
  fortune.put_iLimitLength(12);
  for (auto _ : state) benchmark::DoNotOptimize(fortune.get_sFortune());
}
BENCHMARK(BM_GiveUpWhenNoneFits)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace kismo

BENCHMARK_MAIN();
