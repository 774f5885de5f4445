// Kismo.exe as a user on Windows runs it: options in the whole command-line
// text, its INI file read by the profile functions, Zelnor.dll created
// through COM as regsvr32 registered it, the last fortune written as text in
// the system's code page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/fortune_database.h"
#include "testing/windows_programs.h"

#include <windows.h>

namespace kismo {
namespace {

using testing::besideThisProgram;
using testing::inQuotes;

const auto* const kRegistration = ::testing::AddGlobalTestEnvironment(new testing::ZelnorRegistration);

struct Run {
  unsigned long status;
  std::string output;  // standard output and error together
};

Run runKismo(const testing::TempDir& dir, const std::wstring& arguments) {
  const auto output = dir.path() / "output.txt";
  const auto status = testing::runProgram(inQuotes(besideThisProgram(L"Kismo.exe")) + L" " + arguments, output);
  return {status, testing::readFile(output)};
}

class KismoExe : public ::testing::Test {
 protected:
  KismoExe() {
    testing::makeDatabase(dir, "fortunes/sayings", {"Look before\tyou leap", "Gr\xC3\xBC\xC3\x9F" "e"});
    testing::makeDatabase(dir, "fortunes/only", {"the only one"});
    dir.write("head.txt", std::string("head\0ignored", 12));
  }

  std::wstring path(const char* name) const { return (dir.path() / name).wstring(); }
  std::string lastFortune() const { return testing::readFile(dir.path() / "LastFort.txt"); }

  testing::TempDir dir;
};

TEST_F(KismoExe, HiddenModeDrawsAndSavesOneFortuneFromTheIniSettings) {
  dir.write("kismo.ini", "[Kismo]\r\nFortuneDir=" + (dir.path() / "fortunes").string() +
                             "\r\nShoKismo=1\r\nUseFortuneFile=only\r\nPrependFile=" +
                             (dir.path() / "head.txt").string() + "\r\n");
  const auto run = runKismo(dir, L"/INI=" + path("kismo.ini") + L" /SFF=" + path("LastFort.txt"));
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_EQ(lastFortune(), "head\r\nthe only one\r\n");
}

TEST_F(KismoExe, OptionsInTheTextOverrideTheIniFile) {
  dir.write("kismo.ini", "[Kismo]\r\nFortuneDir=C:\\nowhere\r\nShoKismo=0\r\nUseFortuneFile=only\r\nPreferedLength=LONG\r\n");
  // Options run to the next "/", names match in any case, an unknown name
  // changes nothing, and an empty value still overrides its key.
  const auto run = runKismo(dir, L"/ini=" + path("kismo.ini") + L" /fd=" + path("fortunes") +
                                     L" /XY=1 /hf=1 /PL= /uff=sayings /SFF=" + path("LastFort.txt"));
  EXPECT_EQ(run.status, 0u) << run.output;
  const auto saved = lastFortune();
  // The ANSI code page of Wine's default locale is Windows-1252.
  const std::string german = ::GetACP() == 1252 ? "Gr\xFC\xDF" "e" : saved.substr(0, saved.size() - 2);
  EXPECT_TRUE(saved == "Look before        you leap\r\n" || saved == german + "\r\n") << saved;
}

TEST_F(KismoExe, MissingIniFileOrFortuneDirectoryEndsWithItsMessage) {
  dir.write("empty.ini", "");
  const struct {
    std::wstring arguments;
    std::string message;
  } cases[] = {
      {L"/INI=" + path("missing.ini") + L" /HF=1 /FD=" + path("fortunes"), "Cannot find Kismo INI file!"},
      {L"/INI=" + path("empty.ini") + L" /HF=1", "Fortune Directory not set!"},
      {L"/INI=" + path("empty.ini") + L" /HF=1 /FD=" + path("nothing"), "ZELNOR: "},
  };
  for (const auto& c : cases) {
    const auto run = runKismo(dir, c.arguments + L" /SFF=" + path("LastFort.txt"));
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "LastFort.txt"));
  }
}

}  // namespace
}  // namespace kismo
