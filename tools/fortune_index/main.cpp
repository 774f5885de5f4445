// kismo-fortune-index: writes the version-1 index of a fortune text, or
// imports a directory of fortune databases of any index version.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/out_of_memory.h"
#include "common/version.h"
#include "tools/fortune_index/fortune_import.h"
#include "tools/fortune_index/index_builder.h"
#include "tools/fortune_index/index_file.h"

namespace {

using namespace kismo::fortune_index;

constexpr const char* kUsage =
    "usage: kismo-fortune-index [-c CHAR] [-x] [-s] TEXTFILE [DATFILE]\n"
    "       kismo-fortune-index --import [-r] [-s] SOURCE_DIR DEST_DIR\n"
    "\n"
    "Writes the version-1 index of a fortune text to DATFILE (TEXTFILE.dat by\n"
    "default): fortunes are split by lines holding only CHAR ('%' by default).\n"
    "  -x  mark the text as stored rotated by ROT13\n"
    "  -s  print nothing on success\n"
    "--import copies every fortune database of SOURCE_DIR into DEST_DIR with a\n"
    "version-1 index of its own; a later import from the same folder refreshes\n"
    "the copies and removes those whose database is gone.\n"
    "  -r  also the databases of every subfolder, named \"SUB%2FNAME\"\n"
    "  -s  print failures only\n";

// files holds the text's path first, then the index's path if one was given.
struct Arguments {
  char delimiter = '%';
  bool rotated = false;
  bool silent = false;
  std::vector<std::string> files;
};

// Returns the exit status, so that callers can report and leave in one statement.
int usageError(const std::string& message) {
  std::cerr << "kismo-fortune-index: " << message << "\n" << kUsage;
  return 1;
}

int indexOne(const Arguments& arguments) {
  const std::string& textPath = arguments.files[0];
  const std::string datPath = arguments.files.size() > 1 ? arguments.files[1] : textPath + ".dat";
  std::error_code ignored;
  // Compares the files themselves rather than the spelling, so "./a" and "a", or a link to the
  // text, are recognized. The error code overload does not throw when the index does not exist
  // yet, the usual case on a first run; it gives false.
  if (std::filesystem::equivalent(textPath, datPath, ignored)) {
    std::cerr << "kismo-fortune-index: the index " << datPath << " would replace its own text\n";
    return 1;
  }
  std::string error;
  auto index = indexTextFile(kismo::systemFileSystem(), textPath, arguments.delimiter, error);
  // The builder leaves the flags at 0. The rotated flag only marks the text, whose bytes are
  // neither changed nor checked for it.
  if (index) index->flags = arguments.rotated ? kRotatedFlag : 0;
  // Whichever of the two steps failed has set error; without an index, nothing is written.
  if (!index || !writeIndexFile(kismo::systemFileSystem(), *index, datPath, error)) {
    std::cerr << "kismo-fortune-index: " << error << "\n";
    return 1;
  }
  if (!arguments.silent) {
    std::cout << "Wrote " << datPath << ": " << index->count()
              << (index->count() == 1 ? " fortune" : " fortunes") << ", the longest " << index->longest
              << " bytes, the shortest " << index->shortest << " bytes.\n";
  }
  return 0;
}

int importFolder(const std::vector<std::string>& args) {
  ImportOptions options;
  // args[0] is "--import" itself.
  std::size_t next = 1;
  // Options count only ahead of the folders. For "--import -r -s A B" the loop stops at 3, leaving
  // 5 - 3 = 2 arguments. An unknown option also stops it and is counted as a folder, so "--import
  // -q A B" leaves three and is refused.
  for (; next < args.size() && (args[next] == "-r" || args[next] == "-s"); ++next) {
    (args[next] == "-r" ? options.recursive : options.silent) = true;
  }
  if (args.size() - next != 2 || args[next].empty() || args[next + 1].empty()) {
    return usageError("--import takes a source and a destination directory");
  }
  return importDatabases(kismo::systemFileSystem(), args[next], args[next + 1], options, std::cout, std::cerr)
             ? 0
             : 1;
}

int run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Help, version and import are recognized as the first argument only; further on, they are
  // refused as unknown options.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::cout << "kismo-fortune-index " KISMO_VERSION "\n";
    return 0;
  }
  if (!args.empty() && args[0] == "--import") return importFolder(args);
  Arguments arguments;
  // Options and file names may come in any order, so "jokes -x" equals "-x jokes". A repeated -c
  // overrides the one before.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-x") {
      arguments.rotated = true;
    } else if (arg == "-s") {
      arguments.silent = true;
    } else if (arg == "-c") {
      if (i + 1 == args.size()) return usageError("-c needs a delimiter");
      // Steps over the value, which is thus never taken for an option or a file: "-c -" makes the
      // hyphen the delimiter.
      const std::string& delimiter = args[++i];
      // The size counts bytes, so a character that UTF-8 writes in two or more is refused too.
      if (delimiter.size() != 1) {
        return usageError("the delimiter must be one byte, not \"" + delimiter + "\"");
      }
      arguments.delimiter = delimiter[0];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else {
      // A lone "-" lands here as a file name; other names that start with a hyphen need a path in
      // front, such as "./-x".
      arguments.files.push_back(arg);
    }
  }
  if (arguments.files.empty() || arguments.files.size() > 2) {
    return usageError("name one text file and at most one index file");
  }
  return indexOne(arguments);
}

}  // namespace

int main(int argc, char** argv) {
  // run is passed as a function so that its allocations, the copy of the arguments included, take
  // place inside the wrapper.
  return kismo::runReportingOutOfMemory("kismo-fortune-index", [&] { return run(argc, argv); });
}
