// Windows tests that run programs: the build's own and the system's
// (regsvr32, cscript), under Wine in the build folder's prefix.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace kismo::testing {

// `name` in the folder of the running test program (the build folder).
std::filesystem::path besideThisProgram(const wchar_t* name);

// `path` in double quotes, for a command line.
std::wstring inQuotes(const std::filesystem::path& path);

// Runs `commandLine` to its end, its standard output and error going to the
// file `output` when one is given; the exit code (255 when it cannot start).
unsigned long runProgram(std::wstring commandLine, const std::filesystem::path& output = {});

// Registers Zelnor.dll (beside the test program) with regsvr32 for the whole
// run of a test program and removes the registration afterwards; the test
// program's thread enters COM meanwhile.
class ZelnorRegistration : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace kismo::testing
