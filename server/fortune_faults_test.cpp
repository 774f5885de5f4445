// The server when the world changes under it: database files deleted,
// truncated, replaced or made unreadable between the catalogue build and a
// draw, a fortune directory that goes away, and a directory full of broken
// index files. Whatever happens, a read of sFortune ends, gives either a
// fortune whose length iFortuneLen reports or nothing with a message, and
// leaves no file open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "common/text.h"
#include "common/file_system_wrapper.h"
#include "server/fortune.h"
#include "testing/fake_server_environment.h"
#include "testing/fortune_database.h"
#include "testing/memory_file_system.h"

namespace kismo {
namespace {

using testing::u16;

const std::vector<std::string> kFortunes = {"The first fortune.", "Second\tone,\non two lines.",
                                            "Third and last."};

struct DrawResult {
  std::u16string text;
  std::int16_t length = 0;
  std::u16string error;
};

DrawResult drawOnce(Fortune& fortune) {
  DrawResult result;
  result.text = fortune.get_sFortune();
  result.length = fortune.get_iFortuneLen();
  result.error = fortune.get_LastError();
  return result;
}

// What every read of sFortune promises, whatever state the files are in.
void expectKeptPromise(const DrawResult& result, const std::string& label) {
  if (result.error.empty()) {
    EXPECT_EQ(result.length, static_cast<std::int16_t>(result.text.size())) << label;
  } else {
    EXPECT_TRUE(result.error.starts_with(u"ZELNOR: ")) << label << ": " << encodeUtf8(result.error);
    EXPECT_EQ(result.text, u"") << label;
    EXPECT_EQ(result.length, 0) << label;
  }
}

// Opens a FIFO for writing, and so lets go of a reader blocked in opening
// it, when `done` is not set within a few seconds. A reader that blocks is
// a fault: the caller checks `unblocked`.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string fifo)
      : thread_([this, fifo = std::move(fifo)] {
          for (int waited = 0; waited < 100 && !done_; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
          if (done_) return;
          unblocked = true;
          const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
          if (fd >= 0) ::close(fd);
        }) {}
  ~FifoWatchdog() {
    done_ = true;
    thread_.join();
  }
  std::atomic<bool> unblocked = false;

 private:
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

// Replaces a file by a FIFO.
void makeFifo(const std::string& path) {
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

struct Change {
  const char* label;
  std::function<void(const std::string& text, testing::CountingFileSystem&)> apply;
  // What the draws give after the change; empty: anything that keeps the promise.
  std::u16string expectedText;
  std::u16string expectedError;
};

TEST(FortuneFaults, FilesChangedBetweenTheBuildAndADraw) {
  const std::u16string first = testing::normalised(kFortunes[0]);
  const Change changes[] = {
      {"index cut inside its offset table",
       [](const std::string& text, auto&) { std::filesystem::resize_file(text + ".dat", testing::kTableAt + 2); },
       first, u""},
      {"index cut inside its header",
       [](const std::string& text, auto&) { std::filesystem::resize_file(text + ".dat", 10); }, first, u""},
      {"index emptied", [](const std::string& text, auto&) { std::filesystem::resize_file(text + ".dat", 0); },
       first, u""},
      {"index unreadable",
       [](const std::string& text, auto& files) { files.failOpening[u16(text + ".dat")] = u"Permission denied"; },
       first, u""},
      {"index replaced by a FIFO", [](const std::string& text, auto&) { makeFifo(text + ".dat"); }, first, u""},
      {"index replaced by a directory",
       [](const std::string& text, auto&) {
         std::filesystem::remove(text + ".dat");
         std::filesystem::create_directory(text + ".dat");
       },
       first, u""},
      {"index replaced by one whose offsets lie past the text",
       [](const std::string& text, auto&) {
         testing::patchFile(text + ".dat", testing::kTableAt,
                            testing::netLong(5000) + testing::netLong(6000) + testing::netLong(7000));
       },
       u"", u""},
      {"text cut in the middle of a fortune",
       [](const std::string& text, auto&) { std::filesystem::resize_file(text, kFortunes[0].size() + 8); }, u"",
       u""},
      {"text emptied", [](const std::string& text, auto&) { std::filesystem::resize_file(text, 0); }, u"", u""},
      {"text replaced by other fortunes",
       [](const std::string& text, auto&) {
         std::filesystem::remove(text);
         std::ofstream(text) << "Another text altogether,\n%\nwith other offsets\n%\n";
       },
       u"", u""},
      {"text replaced by a FIFO", [](const std::string& text, auto&) { makeFifo(text); }, u"", u""},
  };
  for (const auto& change : changes) {
    testing::TempDir dir;
    const std::string text = testing::makeDatabase(dir, "db", kFortunes);
    testing::FakeEnvironment fake;
    Fortune fortune(fake.environment());
    fortune.put_sFortuneDir(u16(dir.path().string()));
    ASSERT_TRUE(drawOnce(fortune).error.empty()) << change.label;
    const int descriptors = testing::openDescriptorCount();

    change.apply(text, fake.files);
    for (int draw = 0; draw < 20; ++draw) {
      const bool fifo = std::filesystem::is_fifo(text) || std::filesystem::is_fifo(text + ".dat");
      std::optional<FifoWatchdog> watchdog;
      if (fifo) watchdog.emplace(std::filesystem::is_fifo(text) ? text : text + ".dat");
      const auto result = drawOnce(fortune);
      if (watchdog && watchdog->unblocked) {
        ADD_FAILURE() << change.label << ": the draw blocked on the FIFO";
        break;
      }
      expectKeptPromise(result, change.label);
      if (!change.expectedText.empty()) {
        EXPECT_EQ(result.text, change.expectedText) << change.label;
      }
      if (!change.expectedError.empty()) {
        EXPECT_EQ(result.error, change.expectedError) << change.label;
      }
    }
    EXPECT_EQ(testing::openDescriptorCount(), descriptors) << change.label;
    EXPECT_EQ(fake.files.listings, 1) << change.label;
  }
}

// Switches a fortune collection, a link to one of two folders, to the other
// folder whenever an index file is opened: the worst moment for a reader.
class SwitchingFileSystem final : public FileSystemWrapper {
 public:
  SwitchingFileSystem(std::filesystem::path collection, std::vector<std::string> folders)
      : FileSystemWrapper(systemFileSystem()), collection_(std::move(collection)), folders_(std::move(folders)) {
    switchOver();
  }

  std::unique_ptr<InputFile> openRead(std::u16string_view path, std::u16string& error) override {
    auto file = FileSystemWrapper::openRead(path, error);
    if (path.ends_with(u".dat")) switchOver();
    return file;
  }

 private:
  // Points the collection at the next folder, as a refresh does: a new link
  // renamed over the old one.
  void switchOver() {
    const auto link = collection_.parent_path() / ".switch";
    std::filesystem::create_directory_symlink(folders_[next_++ % folders_.size()], link);
    std::filesystem::rename(link, collection_);
  }

  std::filesystem::path collection_;
  std::vector<std::string> folders_;
  std::size_t next_ = 0;
};

TEST(FortuneFaults, ACollectionSwitchedDuringDrawsGivesWholeFortunesOfOneFolder) {
  // The second folder's texts are longer, so that an offset of the first
  // folder's index falls inside one of its fortunes.
  const std::vector<std::string> first = {"Alpha.", "Alpha two."};
  const std::vector<std::string> second = {"Bravo, a fortune longer than any of the first folder.",
                                           "Bravo two, also long enough to be cut in the middle."};
  testing::TempDir dir;
  testing::makeDatabase(dir, "first/db", first);
  testing::makeDatabase(dir, "second/db", second);
  SwitchingFileSystem files(dir.path() / "collection", {dir.file("first"), dir.file("second")});
  testing::ScriptedRandom random;
  testing::CallbackYield events;
  for (const std::u16string useFile : {u"", u"db"}) {
    Fortune fortune({files, random, events});
    fortune.put_sFortuneDir(u16(dir.file("collection")));
    fortune.put_sUseFortuneFile(useFile);
    std::set<std::u16string> drawn;
    for (int draw = 0; draw < 20; ++draw) {
      const auto result = drawOnce(fortune);
      ASSERT_EQ(result.error, u"");
      drawn.insert(result.text);
    }
    // Every draw reads the folder the catalogue was built from.
    const auto& folder = drawn.contains(testing::normalised(first[0])) || drawn.contains(testing::normalised(first[1]))
                             ? first
                             : second;
    for (const auto& text : drawn) {
      EXPECT_TRUE(text == testing::normalised(folder[0]) || text == testing::normalised(folder[1]))
          << encodeUtf8(text);
    }
  }
}

TEST(FortuneFaults, TextThatFailsToReadPartWayReportsTheError) {
  testing::MemoryFileSystem files;
  files.add(u"/f/db.dat", testing::netLong(1) + testing::netLong(1) + testing::netLong(400) +
                              testing::netLong(400) + testing::netLong(0) + std::string("%\0\0\0", 4) +
                              testing::netLong(0));
  files.add(u"/f/db", std::string(400, 'x') + "\n%\n").failReadAt = 300;
  testing::ScriptedRandom random;
  testing::CallbackYield events;
  Fortune fortune({files, random, events});
  fortune.put_sFortuneDir(u"/f");
  const auto result = drawOnce(fortune);
  EXPECT_EQ(result.text, u"");
  EXPECT_EQ(result.error, u"ZELNOR: An error occured in bReadFortune! Input/output error");
  EXPECT_EQ(files.openFiles(), 0);
}

TEST(FortuneFaults, DirectoryThatVanishesOrBecomesAFile) {
  for (const bool becomesAFile : {false, true}) {
    const std::string label = becomesAFile ? "turned into a file" : "removed";
    testing::TempDir parent;
    const auto dir = parent.path() / "fortunes";
    std::filesystem::create_directory(dir);
    testing::TempDir scratch;
    const std::string text = testing::makeDatabase(scratch, "db", kFortunes);
    std::filesystem::copy(text, dir / "db");
    std::filesystem::copy(text + ".dat", dir / "db.dat");
    testing::FakeEnvironment fake;
    Fortune fortune(fake.environment());
    fortune.put_sFortuneDir(u16(dir.string()));
    ASSERT_TRUE(drawOnce(fortune).error.empty());

    std::filesystem::remove_all(dir);
    if (becomesAFile) std::ofstream(dir) << "not a directory\n";
    const auto textPath = u16((dir / "db").string());
    const auto afterwards = drawOnce(fortune);
    EXPECT_EQ(afterwards.error, u"ZELNOR: Fortune file " + textPath + u" does not exist!\r\nFix it, or remove the data file (" +
                                    textPath + u".dat).")
        << label;

    // A new build lists the directory again and says what it found.
    fortune.put_sFortuneDir(u16(dir.string()));
    const auto rebuilt = drawOnce(fortune);
    expectKeptPromise(rebuilt, label);
    const std::u16string why = becomesAFile ? u"Not a directory" : u"No such file or directory";
    EXPECT_EQ(rebuilt.error, u"ZELNOR: An error occured in bGetFortuneFiles! " + u16(dir.string()) + u": " + why)
        << label;
    EXPECT_EQ(fake.files.listings, 2) << label;
  }
}

// 10,000 index files, all but a few of them broken in one way or another:
// the build keeps exactly the good ones and every draw comes from them.
TEST(FortuneFaults, ThousandsOfBrokenIndexFilesAmongAFewGoodOnes) {
  testing::TempDir dir;
  testing::TempDir scratch;
  const std::string good = testing::makeDatabase(scratch, "good", {"A good fortune."});
  const std::string goodIndex = testing::readFile(good + ".dat");
  const std::string header = goodIndex.substr(0, testing::kTableAt);
  const std::function<void(const std::string&)> breakers[] = {
      [&](const std::string& path) { dir.write(path, ""); },
      [&](const std::string& path) { dir.write(path, goodIndex.substr(0, 13)); },
      [&](const std::string& path) { dir.write(path, testing::netLong(2) + goodIndex.substr(4)); },
      [&](const std::string& path) { dir.write(path, std::string("\1\0\0\0", 4) + goodIndex.substr(4)); },
      [&](const std::string& path) { std::filesystem::create_directory(dir.path() / path); },
      [&](const std::string& path) { ASSERT_EQ(::mkfifo(dir.file(path).c_str(), 0600), 0); },
      [&](const std::string& path) { std::filesystem::create_symlink(dir.file("nowhere"), dir.path() / path); },
      [&](const std::string& path) { dir.write("." + path, goodIndex); },  // hidden
      [&](const std::string& path) { dir.write(path + ".txt", goodIndex); },  // another ending
  };
  constexpr int kIndexFiles = 10000;
  constexpr int kGood = 7;
  for (int i = 0; i < kIndexFiles; ++i) {
    const std::string name = "db" + std::to_string(i);
    if (i % (kIndexFiles / kGood) == 0 && i / (kIndexFiles / kGood) < kGood) {
      dir.write(name, "A good fortune.\n%\n");
      dir.write(name + ".dat", goodIndex);
    } else {
      breakers[i % std::size(breakers)](name + ".dat");
    }
  }
  testing::FakeEnvironment fake;
  Fortune fortune(fake.environment());
  fortune.put_sFortuneDir(u16(dir.path().string()));
  const int descriptors = testing::openDescriptorCount();
  for (int draw = 0; draw < 100; ++draw) {
    const auto result = drawOnce(fortune);
    ASSERT_EQ(result.error, u"");
    EXPECT_EQ(result.text, u"A good fortune.");
  }
  EXPECT_EQ(fake.files.listings, 1);
  EXPECT_EQ(testing::openDescriptorCount(), descriptors);
}

}  // namespace
}  // namespace kismo
