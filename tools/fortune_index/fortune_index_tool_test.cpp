// Runs the fortune-index program on real files and holds its indexes against
// the ones strfile (from fortune-mod) writes for the same text and options.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kismo::testing::readFile;
using kismo::testing::TempDir;

// These databases are read but not written: the test that uses them sends its own indexes to a
// temporary folder, and skips on a machine without this one.
const char* const kSystemFortunes = "/usr/share/games/fortunes";

// KISMO_BUILD_DIR must be set before the tests start, because a std::string cannot be built from
// the null pointer getenv returns for an unset variable. The result goes unquoted into shell
// command lines, so the path must hold no spaces or shell characters.
std::string tool() { return std::string(std::getenv("KISMO_BUILD_DIR")) + "/kismo-fortune-index"; }

// Returns the first of the three places that exists, or "" when none does. Tests that use
// SourceFolder check for "" before building one: its constructor runs strfile without looking at
// the result, and would otherwise leave a source without indexes.
std::string strfile() {
  for (const char* path : {"/usr/bin/strfile", "/usr/sbin/strfile", "/usr/games/strfile"}) {
    if (fs::exists(path)) return path;
  }
  return "";
}

// The status is the exit code of the shell, or -1 when the shell did not end by exiting. The
// output holds standard output and standard error in one string, so a test can search it for a
// message without knowing which stream carried it.
struct CommandResult {
  int status;
  std::string output;
};

// Runs a shell command line with its standard output and error captured.
CommandResult run(const TempDir& dir, const std::string& command) {
  // The redirection is appended to the end of the line, so in "cd X && tool ..." or "ulimit ...;
  // tool ..." it covers the last command alone. It is also opened after the cd, which is why this
  // path must not depend on the current folder.
  const std::string capture = dir.file("output.txt");
  // The value is a wait status, not an exit code, hence the macros below.
  const int raw = std::system((command + " >" + capture + " 2>&1").c_str());
  CommandResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(capture)};
  // Removed before returning, so that tests which count or list the files of the temporary folder
  // do not meet the capture among them.
  fs::remove(capture);
  return result;
}

// Two indexes of different layout versions can be compared once their first four bytes are gone.
// The size is checked because substr(4) throws on a shorter string; an index cut off before its
// fifth byte therefore compares as "".
std::string afterVersion(const std::string& index) { return index.size() < 4 ? "" : index.substr(4); }

// Each case writes the same bytes to two files and lets each program index its own, with the same
// options. Everything after the version word must then agree byte for byte: counts, lengths,
// flags, delimiter and offsets.
TEST(FortuneIndexTool, MatchesStrfileExceptTheVersionWord) {
  if (strfile().empty()) GTEST_SKIP() << "strfile is not installed";
  // The options are handed to both programs unchanged, so a case can use only switches that mean
  // the same to both.
  struct Case {
    const char* name;
    std::string text;
    std::string options;
  };
  // Two cases are less plain than their names. With "-c =", the "%" line is ordinary text, so
  // "Two." and "still two" belong to one fortune. In the long lines, 9000 x's run straight into
  // "%" and a line feed: a reader that takes lines in pieces could mistake that tail for a
  // delimiter line, though the "%" does not start its line.
  const Case cases[] = {
      {"plain", "First.\n%\nSecond,\nin two lines.\n%\nThird.\n", ""},
      {"empty fortunes", "%\n%\nOne.\n%\n%\n%\nTwo.\n%\n\n%\nThree.\n%\n", ""},
      {"no final delimiter line", "One.\n%\nTwo.\n", ""},
      {"no final line feed", "One.\n%\nTwo.", ""},
      {"CR LF line ends", "One.\r\n%\r\nTwo.\r\n%\nThree.\r\n", ""},
      {"other delimiter", "One.\n=\nTwo.\n%\nstill two\n=\n", "-c ="},
      {"rotated", "Bar.\n%\nOnm.\n", "-x"},
      {"rotated with delimiter", "Bar.\n@\nOnm.\n", "-x -c @"},
      {"UTF-8 and tabs", "Caf\xC3\xA9\tau lait.\n%\n\t\xE2\x80\x94 nobody\n%\n", ""},
      {"long lines", "a\n%\n" + std::string(9000, 'x') + "%\nb\n%\n" + std::string(20000, 'y') + "\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto ours = dir.write("ours", c.text);
    const auto peer = dir.write("peer", c.text);
    // An assertion rather than an expectation: after a failed run there may be no index, and the
    // comparison below would mean nothing.
    ASSERT_EQ(run(dir, tool() + " -s " + c.options + " " + ours).status, 0);
    ASSERT_EQ(run(dir, strfile() + " -s " + c.options + " " + peer).status, 0);
    const auto ourIndex = readFile(ours + ".dat");
    // The length is given because the literal holds zero bytes; without it the string would end at
    // the first one and be empty. The four bytes are the number 1, high byte first.
    EXPECT_EQ(ourIndex.substr(0, 4), std::string("\0\0\0\1", 4));
    EXPECT_EQ(afterVersion(ourIndex), afterVersion(readFile(peer + ".dat")));
  }
}

TEST(FortuneIndexTool, MatchesTheSystemDatabases) {
  if (!fs::is_directory(kSystemFortunes)) GTEST_SKIP() << "no fortune databases installed";
  TempDir dir;
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(kSystemFortunes)) {
    if (entry.path().extension() != ".dat") continue;
    // Calling replace_extension without an argument strips the extension, so "art.dat" leads to
    // the text "art" beside it.
    const fs::path text = fs::path(entry.path()).replace_extension();
    const auto system = readFile(entry.path());
    // Bytes 19 and 20 are read below, so an index without a whole 24-byte header must be passed
    // over first.
    if (!fs::is_regular_file(text) || system.size() < 24) continue;
    // The flags are a four-byte number stored high byte first at bytes 16 to 19, so the low bits
    // are in byte 19. The cast keeps a byte of 0x80 or more from becoming negative.
    const unsigned flags = static_cast<unsigned char>(system[19]);
    if (flags & 3) continue;  // random or sorted order: offsets not in text order
    SCOPED_TRACE(text.string());
    const std::string out = dir.file(text.filename().string() + ".dat");
    // Rebuilds the options the installed index was made with: flags 4 and delimiter "%" give " -x
    // -c '%'". The quotes keep a delimiter such as "&" or ";" from being read as shell syntax.
    const std::string options = std::string(flags & 4 ? " -x" : "") + " -c '" + system[20] + "'";
    ASSERT_EQ(run(dir, tool() + " -s" + options + " " + text.string() + " " + out).status, 0);
    EXPECT_EQ(afterVersion(readFile(out)), afterVersion(system));
    ++compared;
  }
  // Without this, a folder whose databases were all passed over would count as a success although
  // nothing was compared.
  if (compared == 0) GTEST_SKIP() << "no database to compare";
}

TEST(FortuneIndexTool, SaysWhatItIndexed) {
  TempDir dir;
  // Lengths include the final line feed but not the delimiter line: "Short." makes 7 bytes, "A
  // little longer." 17 and "Mid size." 10.
  const auto text = dir.write("t", "Short.\n%\nA little longer.\n%\nMid size.\n");
  const CommandResult result = run(dir, tool() + " " + text + " " + dir.file("elsewhere.dat"));
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("3 fortunes"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("longest 17 bytes"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("shortest 7 bytes"), std::string::npos) << result.output;
  EXPECT_TRUE(fs::exists(dir.file("elsewhere.dat")));
  // An output path given as second argument replaces the default place beside the text; it does
  // not add a second index.
  EXPECT_FALSE(fs::exists(text + ".dat"));
}

TEST(FortuneIndexTool, RefusesBadInputAndKeepsTheOldIndex) {
  struct Case {
    const char* name;
    std::string arguments;  // "TEXT" and "DAT" stand for the paths
    std::string message;
  };
  // The arguments reach the shell as they stand. "DAT", "good", "folder" and the rest are names of
  // files the loop below creates in the folder it changes into, while "missing" and "nowhere" are
  // left uncreated on purpose.
  const Case cases[] = {
      {"missing text", "-s missing DAT", "cannot read"},
      {"directory as text", "-s folder DAT", "cannot read"},
      {"empty file", "-s empty DAT", "is empty"},
      {"no delimiter lines", "-s single DAT", "no delimiter lines"},
      {"only delimiter lines", "-s delimiters DAT", "no fortune"},
      {"delimiter of two bytes", "-s -c ab good DAT", "one byte"},
      {"delimiter of a two-byte character", "-s -c \xC3\xA9 good DAT", "one byte"},
      {"no delimiter after -c", "good -c", "needs a delimiter"},
      {"unknown option", "-r good DAT", "unknown option"},
      {"output in a missing folder", "-s good nowhere/x.dat", "cannot write"},
      {"output is a folder", "-s good folder", "cannot write"},
      {"output is the text", "-s DAT ./DAT", "its own text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("empty", "");
    dir.write("single", "One fortune\nand no delimiter.\n");
    dir.write("delimiters", "%\n%\n");
    dir.write("good", "One.\n%\nTwo.\n");
    dir.write("folder/inside", "");
    const std::string oldIndex = "an index from before";
    // Stands where most cases would write their index. Its content is compared after the run, so a
    // program that truncates its output before it has checked the input is caught. In the last
    // case it is also the text, spelled in two ways.
    dir.write("DAT", oldIndex);
    const CommandResult result = run(dir, "cd " + dir.path().string() + " && " + tool() + " " + c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    EXPECT_EQ(readFile(dir.file("DAT")), oldIndex);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    // The six are "empty", "single", "delimiters", "good", "folder" and "DAT"; the file inside
    // "folder" is not listed. A seventh would be a temporary file or an index written in spite of
    // the error, such as "good.dat" in the case that ends with "-c".
    EXPECT_EQ(names.size(), 6u) << "a file was left behind";
  }
}

// The output is put in place by a rename, which would replace a FIFO or a device node just as
// readily as a file. Those must be refused, while a symbolic link is replaced itself and its
// target left as it was.
TEST(FortuneIndexTool, ReplacesOnlyARegularFileOrALinkItself) {
  TempDir dir;
  const auto text = dir.write("good", "One.\n%\nTwo.\n");
  const auto fifo = dir.file("fifo.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string output;
    std::string message;  // empty: written
  } cases[] = {
      {fifo, "a FIFO, not a regular file"},
      {"/dev/null", "a device, not a regular file"},
      {dir.file("link.dat"), ""},
  };
  const auto linked = dir.write("linked", "not an index");
  fs::create_symlink(linked, dir.file("link.dat"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // Opening a FIFO for writing blocks until someone reads it. The time limit turns such a hang
    // into a failure: timeout then exits with 124, not the expected 1.
    const CommandResult result = run(dir, "timeout 20 " + tool() + " -s " + text + " " + c.output);
    if (c.message.empty()) {
      EXPECT_EQ(result.status, 0) << result.output;
      EXPECT_FALSE(fs::is_symlink(c.output)) << "the link itself is replaced";
      // Shows that the index was not written through the link.
      EXPECT_EQ(readFile(linked), "not an index");
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  // Matters most when the tests run as root, who could really rename a file over /dev/null and
  // break it for the whole system.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A source folder the way a distribution ships it: version-2 indexes beside
// their texts, plus things that are not databases.
struct SourceFolder {
  // Must stay the first member: the three paths below are initialized from it, and members are
  // initialized in the order of their declaration.
  TempDir dir;
  std::string source = dir.file("source");
  // Not created here, so a test that does nothing about it also covers an import into a folder
  // that does not exist yet.
  std::string dest = dir.file("dest");
  // Holds a second copy of both texts with strfile's own indexes, as the reference for what the
  // import writes.
  std::string peer = dir.file("peer");

  // Builds two real databases, "plain" with the default options and "rotated" with "=" and -x, and
  // three things the import must pass over: an index without a text, an index of 4 bytes where 24
  // are needed, and a text without an index.
  SourceFolder() {
    dir.write("source/plain", "One.\n%\nTwo.\n%\nThree, the longest.\n");
    dir.write("source/rotated", "Bar.\n=\nGjb.\n");
    dir.write("source/stray.dat", "no text beside it");
    dir.write("source/short", "One.\n%\nTwo.\n");
    dir.write("source/short.dat", "tiny");
    dir.write("source/no-index", "One.\n%\nTwo.\n");
    dir.write("peer/plain", readFile(source + "/plain"));
    dir.write("peer/rotated", readFile(source + "/rotated"));
    run(dir, strfile() + " -s " + source + "/plain");
    run(dir, strfile() + " -s -x -c = " + source + "/rotated");
    run(dir, strfile() + " -s " + peer + "/plain");
    run(dir, strfile() + " -s -x -c = " + peer + "/rotated");
  }
};

// The names are sorted because a directory is listed in no fixed order. Hidden files are included,
// so comparing the whole list also finds temporary files left behind.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FortuneIndexImport, CopiesEveryDatabaseWithAVersionOneIndex) {
  if (strfile().empty()) GTEST_SKIP() << "strfile is not installed";
  SourceFolder folder;
  // An earlier import linked its texts; the copies replace those links.
  fs::create_directories(folder.dest);
  // The record does not name this link, yet it must be replaced, unlike an ordinary file the
  // record does not name.
  fs::create_symlink(folder.source + "/plain", folder.dest + "/plain");
  for (int pass = 1; pass <= 2; ++pass) {  // a second import replaces the first
    SCOPED_TRACE(pass);
    const CommandResult result = run(folder.dir, tool() + " --import " + folder.source + " " + folder.dest);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("plain: 3 fortunes"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("rotated: 2 fortunes, delimiter '=', rotated (from a version 2 index)"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("skipped short.dat"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("skipped stray.dat"), std::string::npos) << result.output;
    for (const char* name : {"plain", "rotated"}) {
      SCOPED_TRACE(name);
      const fs::path copy = fs::path(folder.dest) / name;
      // Checked before the contents, since reading through a link to the source would give the
      // same bytes.
      ASSERT_FALSE(fs::is_symlink(copy));
      EXPECT_EQ(readFile(copy), readFile(fs::path(folder.source) / name));
      const auto index = readFile(copy.string() + ".dat");
      EXPECT_EQ(index.substr(0, 4), std::string("\0\0\0\1", 4));
      EXPECT_EQ(afterVersion(index), afterVersion(readFile(folder.peer + "/" + name + ".dat")));
    }
    EXPECT_EQ(namesIn(folder.dest),
              (std::vector<std::string>{".kismo-imports", "plain", "plain.dat", "rotated", "rotated.dat"}));
  }
}

TEST(FortuneIndexImport, RecursesUnderFlatNamesAndFollowsTheSourceOnRefresh) {
  if (strfile().empty()) GTEST_SKIP() << "strfile is not installed";
  SourceFolder folder;
  const std::string one = "One.\n%\nTwo.\n";
  // The names are chosen to collide if "%" were not escaped: "off/art" becomes "off%2Fart", so the
  // file really called "off%2Fart" has to become "off%252Fart". "off/deeper/50%" gives
  // "off%2Fdeeper%2F50%25", and the database in the hidden folder must not appear at all.
  for (const char* name : {"off/art", "off/deeper/50%", "off%2Fart", ".hidden/secret"}) {
    folder.dir.write("source/" + std::string(name), one);
    run(folder.dir, strfile() + " -s '" + folder.source + "/" + name + "'");
  }
  const std::string import = tool() + " --import -r -s " + folder.source + " " + folder.dest;
  CommandResult result = run(folder.dir, import);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, "");  // -s: quiet on success
  EXPECT_EQ(namesIn(folder.dest),
            (std::vector<std::string>{".kismo-imports", "off%252Fart", "off%252Fart.dat", "off%2Fart",
                                      "off%2Fart.dat", "off%2Fdeeper%2F50%25", "off%2Fdeeper%2F50%25.dat",
                                      "plain", "plain.dat", "rotated", "rotated.dat"}));

  // A changed text, a new database and a removed one.
  folder.dir.write("source/plain", "Changed.\n%\nAnd longer than before.\n");
  // The index is renewed for the comparison further down, which needs the offsets of the new text;
  // the import itself takes the delimiter and the rotation flag from it and works out the offsets
  // from its copy.
  run(folder.dir, strfile() + " -s " + folder.source + "/plain");
  folder.dir.write("source/off/new", one);
  run(folder.dir, strfile() + " -s " + folder.source + "/off/new");
  fs::remove(folder.source + "/rotated");
  fs::remove(folder.source + "/rotated.dat");
  result = run(folder.dir, import);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(readFile(folder.dest + "/plain"), readFile(folder.source + "/plain"));
  EXPECT_EQ(afterVersion(readFile(folder.dest + "/plain.dat")), afterVersion(readFile(folder.source + "/plain.dat")));
  EXPECT_TRUE(fs::exists(folder.dest + "/off%2Fnew.dat"));
  // The text and the index both go, because the database they came from is no longer in the
  // source.
  EXPECT_FALSE(fs::exists(folder.dest + "/rotated"));
  EXPECT_FALSE(fs::exists(folder.dest + "/rotated.dat"));
}

TEST(FortuneIndexImport, LeavesOtherFilesAloneAndRefusesItsOwnSource) {
  if (strfile().empty()) GTEST_SKIP() << "strfile is not installed";
  SourceFolder folder;
  // Written before the first import, so no record names it and it counts as the user's. The run
  // reports a failure for this name but still imports "rotated".
  folder.dir.write("dest/plain", "my own file");
  CommandResult result = run(folder.dir, tool() + " --import " + folder.source + " " + folder.dest);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("was not imported; left alone"), std::string::npos) << result.output;
  EXPECT_EQ(readFile(folder.dest + "/plain"), "my own file");
  // An index for the source's text must not land beside a different text.
  EXPECT_FALSE(fs::exists(folder.dest + "/plain.dat"));
  EXPECT_TRUE(fs::exists(folder.dest + "/rotated.dat"));

  // Nor are the copies of another source replaced or removed: the first
  // import keeps its name.
  folder.dir.write("elsewhere/rotated", "Bar.\n%\nFoo.\n");
  run(folder.dir, strfile() + " -s " + folder.dir.file("elsewhere/rotated"));
  result = run(folder.dir, tool() + " --import " + folder.dir.file("elsewhere") + " " + folder.dest);
  // A name held by another source is a skip, not a failure, so the exit code stays 0, unlike for
  // the user's own file above.
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("skipped rotated: the name is taken by the import from " + folder.source),
            std::string::npos)
      << result.output;
  EXPECT_EQ(readFile(folder.dest + "/rotated"), readFile(folder.source + "/rotated"));

  const std::string sourceIndex = readFile(folder.source + "/plain.dat");
  // The "/." spells the source folder differently, so comparing the two paths as strings would not
  // notice that they are the same.
  result = run(folder.dir, tool() + " --import " + folder.source + " " + folder.source + "/.");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("same directory"), std::string::npos) << result.output;
  // Had the import gone ahead, the version-1 index would have replaced this version-2 one.
  EXPECT_EQ(readFile(folder.source + "/plain.dat"), sourceIndex);

  // With subfolders, a destination inside the source would take in its own
  // copies at every run.
  result = run(folder.dir, tool() + " --import -r " + folder.source + " " + folder.source + "/copies");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("lies inside"), std::string::npos) << result.output;
  EXPECT_FALSE(fs::exists(folder.source + "/copies/plain"));

  result = run(folder.dir, tool() + " --import " + folder.dir.file("missing") + " " + folder.dest);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("cannot list"), std::string::npos) << result.output;
}

TEST(FortuneIndexImport, TouchesNothingOutsideItsDestinationWhateverItsRecordSays) {
  if (strfile().empty()) GTEST_SKIP() << "strfile is not installed";
  // Both layouts of the record must be held to the same rule. A line is a name, these fields and
  // the source, so in the first layout it reads "../outside", a tab and the source path.
  const struct {
    const char* layout;
    std::string first;  // the record's first line
    std::string fields;  // what stands between a name and its source
  } records[] = {
      {"an earlier version's", "", "\t"},
      {"this version's", "kismo-imports 2\n", "\t1\t0000000000000001\t2\t0000000000000002\t"},
  };
  for (const auto& record : records) {
    SCOPED_TRACE(record.layout);
    SourceFolder folder;
    // These three files are where the recorded names lead when followed from the destination: up
    // and out of it, to an absolute path, and into a subfolder. The source has no such databases,
    // so an import that believed the record would take them for outdated copies and remove them.
    const auto outside = folder.dir.write("outside", "precious");
    const auto absolute = folder.dir.write("elsewhere/absolute", "precious");
    const auto below = folder.dir.write("dest/sub/below", "precious");
    std::string text = record.first;
    for (const std::string& name : {std::string("../outside"), absolute, std::string("sub/below"),
                                    std::string(".."), std::string(".kismo-imports")}) {
      text += name + record.fields + folder.source + "\n";
    }
    folder.dir.write("dest/.kismo-imports", text);
    const CommandResult result = run(folder.dir, tool() + " --import -s " + folder.source + " " + folder.dest);
    // The bad lines make the run fail, but they do not stop it: the databases are still imported,
    // as checked below.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("names \"../outside\", which is not a plain file name"), std::string::npos)
        << result.output;
    for (const auto& kept : {outside, absolute, below}) EXPECT_EQ(readFile(kept), "precious") << kept;
    EXPECT_TRUE(fs::is_directory(folder.dest));
    EXPECT_TRUE(fs::exists(folder.dest + "/plain.dat")) << "the databases are imported all the same";
  }

  // A record beyond any real one's size is not read, and nothing is done.
  SourceFolder folder;
  fs::create_directories(folder.dest);
  {
    // The inner block closes the stream, so the line is on file before the size is changed;
    // flushed later, it could undo the order of the two steps.
    std::ofstream(folder.dest + "/.kismo-imports") << "../x\t" << folder.source << "\n";
  }
  // Stretches the record to 17 MiB, filled up with zero bytes. The test relies on the size limit
  // lying below that.
  fs::resize_file(folder.dest + "/.kismo-imports", std::uintmax_t{17} << 20);
  const CommandResult result = run(folder.dir, tool() + " --import -s " + folder.source + " " + folder.dest);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("is larger than"), std::string::npos) << result.output;
  EXPECT_FALSE(fs::exists(folder.dest + "/plain"));
}

TEST(FortuneIndexImport, KeepsCopiesTheUserChanged) {
  if (strfile().empty()) GTEST_SKIP() << "strfile is not installed";
  SourceFolder folder;
  const std::string import = tool() + " --import -s " + folder.source + " " + folder.dest;
  // The edits below count as changes only if the first import succeeded and recorded what it
  // wrote.
  ASSERT_EQ(run(folder.dir, import).status, 0);

  // The user edits both copies; the source changes one and drops the other.
  const std::string mine = "My own.\n%\nEdited.\n";
  folder.dir.write("dest/plain", mine);
  folder.dir.write("dest/rotated", mine);
  folder.dir.write("source/plain", "New.\n%\nText.\n");
  run(folder.dir, strfile() + " -s " + folder.source + "/plain");
  fs::remove(folder.source + "/rotated");
  fs::remove(folder.source + "/rotated.dat");
  CommandResult result = run(folder.dir, import);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find(folder.dest + "/plain was changed after it was imported; kept"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find(folder.dest + "/rotated was changed after it was imported; kept, though"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(readFile(folder.dest + "/plain"), mine);
  EXPECT_EQ(readFile(folder.dest + "/rotated"), mine);
  // The index was not edited, but it stays because its text stays: the pair is kept or removed
  // together.
  EXPECT_TRUE(fs::exists(folder.dest + "/rotated.dat"));

  // They are the user's from now on; removed, the database comes back.
  result = run(folder.dir, import);
  // The message differs from the one of the run before: that run dropped the name from the record,
  // so the file is now treated like one the import has not written.
  EXPECT_NE(result.output.find("plain exists and was not imported; left alone"), std::string::npos)
      << result.output;
  EXPECT_EQ(readFile(folder.dest + "/plain"), mine);
  fs::remove(folder.dest + "/plain");
  fs::remove(folder.dest + "/plain.dat");
  result = run(folder.dir, import);
  // The edited "rotated" is still in the destination, but the source no longer has a database of
  // that name, so it is no failure any more.
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(readFile(folder.dest + "/plain"), readFile(folder.source + "/plain"));

  // A copy that already holds the source's new text is what an interrupted
  // import leaves: it is the import's, not the user's.
  folder.dir.write("source/plain", "Newer.\n%\nStill newer.\n");
  run(folder.dir, strfile() + " -s " + folder.source + "/plain");
  // Only the text is copied, so the old index remains beside the new text, as when an import stops
  // between the two files. The next run has to accept the text and renew the index.
  fs::copy_file(folder.source + "/plain", folder.dest + "/plain", fs::copy_options::overwrite_existing);
  result = run(folder.dir, import);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(afterVersion(readFile(folder.dest + "/plain.dat")), afterVersion(readFile(folder.source + "/plain.dat")));
}

TEST(FortuneIndexImport, RefusesADestinationLinkAnotherUserPlantedInASharedFolder) {
  if (strfile().empty()) GTEST_SKIP() << "strfile is not installed";
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user can only be planted by root";
  SourceFolder folder;
  const auto shared = folder.dir.path() / "shared";
  const auto victim = folder.dir.path() / "victim";
  fs::create_directories(shared);
  fs::create_directories(victim);
  // Replaces the permissions with those of a folder like /tmp: anyone may write, and the sticky
  // bit is set. The refusal depends on both.
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  const auto planted = (shared / "fortunes").string();
  fs::create_directory_symlink(victim, planted);
  // lchown changes the owner of the link itself; chown would follow it and change the victim
  // folder instead.
  ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
  CommandResult result = run(folder.dir, tool() + " --import -s " + folder.source + " " + planted);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("not followed"), std::string::npos) << result.output;
  EXPECT_TRUE(fs::is_empty(victim));

  // The user's own link there is followed.
  const auto own = (shared / "mine").string();
  // Made by the user who runs the test and not given away, so the owner of the link is the one
  // thing that differs from the planted one.
  fs::create_directory_symlink(victim, own);
  result = run(folder.dir, tool() + " --import -s " + folder.source + " " + own);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(fs::exists(victim / "plain.dat"));
}

TEST(FortuneIndexImport, RefusesATextTooLargeForAnIndexBeforeCopyingIt) {
  if (strfile().empty()) GTEST_SKIP() << "strfile is not installed";
  SourceFolder folder;
  const auto huge = folder.dir.write("source/huge", "One.\n%\nTwo.\n");
  run(folder.dir, strfile() + " -s " + huge);
  // The index made just before stays in place with its complete header, so the import still takes
  // this for a database and has to refuse it for its size, 3221225472 bytes.
  fs::resize_file(huge, std::uintmax_t{3} << 30);  // sparse: it costs no disk
#if defined(__SANITIZE_ADDRESS__)
  const std::string memoryLimit;  // the sanitizer reserves more address space than any limit allows
#else
  // The limit is in units of 1024 bytes, so the program gets about 1 GB of address space, too
  // little to hold the 3 GiB text. Loading it whole would fail in another way than with the
  // expected message.
  const std::string memoryLimit = "ulimit -v 1000000; ";
#endif
  const CommandResult result =
      run(folder.dir, memoryLimit + tool() + " --import -s " + folder.source + " " + folder.dest);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find(huge + " is too large"), std::string::npos) << result.output;
  // No part of the large text is left behind, and its refusal does not keep the other databases
  // from being imported.
  EXPECT_EQ(namesIn(folder.dest),
            (std::vector<std::string>{".kismo-imports", "plain", "plain.dat", "rotated", "rotated.dat"}));
}

TEST(FortuneIndexImport, ListsItsDestinationOnceWhateverTheNumberOfDatabases) {
  if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  const auto first = dir.write("source/db0", "One.\n%\nTwo.\n");
  // The tool's own version-1 index serves as the source here, so this test needs no strfile.
  ASSERT_EQ(run(dir, tool() + " -s " + first).status, 0);
  constexpr int kDatabases = 150;
  for (int i = 1; i < kDatabases; ++i) {
    fs::copy_file(first, dir.file("source/db" + std::to_string(i)));
    fs::copy_file(first + ".dat", dir.file("source/db" + std::to_string(i) + ".dat"));
  }
  const auto trace = dir.file("trace");
  // The leak checker cannot run under a tracer; the other import tests check for leaks.
  const std::string untraceableChecksOff = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ";
  const CommandResult result =
      run(dir, untraceableChecksOff + "/usr/bin/strace -f -qq -e trace=getdents64 -o " + trace + " " + tool() +
                   " --import -s " + dir.file("source") + " " + dir.file("dest"));
  ASSERT_EQ(result.status, 0) << result.output;
  // A text and an index for each of the 150 databases and the record make 301 names. Checked
  // first, because an import that did nothing would also read few directories.
  ASSERT_EQ(namesIn(dir.file("dest")).size(), 2u * kDatabases + 1);
  const auto listed = readFile(trace);
  // strace writes one line for each getdents64 call to its own file, apart from the program's
  // output, so counting line feeds counts the directory reads.
  const auto reads = std::count(listed.begin(), listed.end(), '\n');
  // Reading a folder to its end takes at least two calls, the last of which returns nothing, so a
  // listing for each database would need 300 or more. The limit of 40 leaves room for large
  // folders that take several calls.
  EXPECT_LT(reads, 40) << "directory reads for " << kDatabases << " databases";
}

}  // namespace
