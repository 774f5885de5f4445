// A temporary directory for tests that work on real files; removed with
// everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kismo::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The path of `name` inside the directory, as a UTF-8 string.
  std::string file(std::string_view name) const;

  // Writes `bytes` to `name` (creating folders on the way) and returns its path.
  std::string write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Reads a whole file as bytes; empty when it is missing.
std::string readFile(const std::filesystem::path& path);

// The number of descriptors this process has open.
int openDescriptorCount();

}  // namespace kismo::testing
