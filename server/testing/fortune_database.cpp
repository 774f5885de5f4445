#include "server/testing/fortune_database.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/text.h"

extern char** environ;

namespace kismo::testing {
namespace {

std::string findStrfile() {
  std::string searchPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  searchPath += ":/usr/bin:/usr/sbin:/usr/games";
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
    const auto candidate = std::filesystem::path(searchPath.substr(start, end - start)) / "strfile";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  throw std::runtime_error("strfile was not found: install the fortune-mod package (make test installs it)");
}

void run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("strfile failed on " + arguments.back());
  }
}

}  // namespace

std::string makeDatabase(const TempDir& dir, std::string_view name, const std::vector<std::string>& fortunes,
                         DatabaseOptions options) {
  std::string text;
  for (const auto& fortune : fortunes) {
    text += fortune;
    text += '\n';
    text += options.delimiter;
    text += '\n';
  }
  const std::string path = dir.write(name, text);
  indexTextFile(path, options);
  return path;
}

void indexTextFile(const std::string& textPath, DatabaseOptions options) {
  std::vector<std::string> arguments{findStrfile(), "-c", std::string(1, options.delimiter)};
  if (options.rotated) arguments.push_back("-x");
  arguments.push_back(textPath);
  run(arguments);
  patchFile(textPath + ".dat", kVersionAt, netLong(1));
}

std::string netLong(std::int32_t value) {
  const std::uint32_t magnitude = value < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(value))
                                            : static_cast<std::uint32_t>(value);
  const std::uint32_t word = magnitude | (value < 0 ? 0x80000000u : 0u);
  return {static_cast<char>(word >> 24), static_cast<char>(word >> 16), static_cast<char>(word >> 8),
          static_cast<char>(word)};
}

void patchFile(const std::string& path, std::size_t offset, std::string_view bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file) throw std::runtime_error("cannot patch " + path);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::u16string normalised(std::string_view fortune) {
  std::u16string normal;
  for (const char16_t c : decodeText(fortune)) {
    if (c == u'\t') {
      normal += u"        ";
    } else {
      if (c == u'\n') normal += u'\r';
      normal += c;
    }
  }
  return normal;
}

std::u16string u16(std::string_view utf8) { return decodeText(utf8); }

}  // namespace kismo::testing
