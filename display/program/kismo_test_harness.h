// Fakes for the display program's tests: window services that record their
// calls and a fortune server that records its property accesses, around a
// program directory and user folders in a file system in memory.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/file_system.h"
#include "common/text.h"
#include "display/cycle/fortune_cycle.h"
#include "display/program/kismo_environment.h"
#include "display/program/program_messages.h"
#include "display/settings/settings_loader.h"
#include "hosting/bstr.h"
#include "testing/counting_file_system.h"
#include "testing/memory_file_system.h"

namespace kismo::testing {

inline std::string narrow(std::u16string_view text) { return encodeUtf8(text); }

class RecordingWindow final : public WindowServices {
 public:
  bool showsWindows() const override { return onDisplay; }
  void setEventSink(WindowEvents* sink) override { this->sink = sink; }
  std::int32_t dialogFrameX() override { return 3; }
  std::int32_t dialogFrameY() override { return 4; }
  void createWindow() override { calls.push_back("createWindow"); }
  void setFont(std::u16string_view name, std::int16_t points) override {
    calls.push_back("setFont " + narrow(name) + " " + std::to_string(points));
  }
  void setTextColour(std::int32_t colour) override { calls.push_back("setTextColour " + std::to_string(colour)); }
  void setBackColour(std::int32_t colour) override { calls.push_back("setBackColour " + std::to_string(colour)); }
  void sDisplay(std::u16string_view text, std::int32_t x, std::int32_t y) override {
    calls.push_back("sDisplay " + narrow(text) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void lTimeToEnd(std::int32_t ticks) override { calls.push_back("lTimeToEnd " + std::to_string(ticks)); }
  void setTimerEnabled(bool on) override { calls.push_back(on ? "timer on" : "timer off"); }
  void placeWindow(std::u16string_view position) override { calls.push_back("placeWindow " + narrow(position)); }
  void destroyWindow() override { calls.push_back("destroyWindow"); }
  void messageBox(std::u16string_view text, int style) override {
    calls.push_back("messageBox " + std::to_string(style) + " " + narrow(text));
    messages.push_back(narrow(text));
  }
  void processPendingEvents() override { calls.push_back("processPendingEvents"); }
  int runEventLoop() override { return 0; }

  std::vector<std::string> calls;
  std::vector<std::string> messages;
  WindowEvents* sink = nullptr;
  bool onDisplay = true;  // false: as without a display, where the fortune is printed
};

class FakeWindowSource final : public WindowServicesSource {
 public:
  WindowServices& services() override {
    loaded_ = true;
    return window;
  }
  WindowServices* loaded() override { return loaded_ ? &window : nullptr; }

  RecordingWindow window;

 private:
  bool loaded_ = false;
};

class RecordingWarnings final : public Warnings {
 public:
  void warn(std::u16string_view text) override { lines.push_back(narrow(text)); }
  std::vector<std::string> lines;
};

// A fortune server that hands out queued fortunes and logs every access.
class FakeFortune final : public _Fortune {
 public:
  struct Draw {
    std::u16string text;
    std::int16_t length;  // what iFortuneLen reports
  };

  abi::HRESULT KISMO_CALL QueryInterface(const abi::GUID*, void**) override { return abi::E_NOINTERFACE; }
             std::uint32_t KISMO_CALL AddRef() override { return 2; }
             std::uint32_t KISMO_CALL Release() override {
    log.push_back("Release");
    return 1;
  }
  abi::HRESULT KISMO_CALL GetTypeInfoCount(std::uint32_t*) override { return abi::E_NOTIMPL; }
             abi::HRESULT KISMO_CALL GetTypeInfo(std::uint32_t, std::uint32_t, void**) override { return abi::E_NOTIMPL; }
             abi::HRESULT KISMO_CALL GetIDsOfNames(const abi::GUID*, char16_t**, std::uint32_t, std::uint32_t,
                                        std::int32_t*) override {
    return abi::E_NOTIMPL;
  }
  abi::HRESULT KISMO_CALL Invoke(std::int32_t, const abi::GUID*, std::uint32_t, std::uint16_t,
                                 abi::DISPPARAMS*, abi::VARIANT*, abi::EXCEPINFO*, std::uint32_t*) override {
    return abi::E_NOTIMPL;
  }

  abi::HRESULT KISMO_CALL get_iFortuneLen(std::int16_t* value) override {
    log.push_back("iFortuneLen");
    *value = current_.length;
    return abi::S_OK;
  }
  abi::HRESULT KISMO_CALL put_iLimitLength(std::int32_t value) override {
    log.push_back("iLimitLength=" + std::to_string(value));
    return abi::S_OK;
  }
  abi::HRESULT KISMO_CALL get_sFortune(abi::BSTR* value) override {
    log.push_back("sFortune");
    if (duringDraw) std::exchange(duringDraw, nullptr)();
    current_ = draws.empty() ? Draw{u"", 0} : draws.front();
    if (!draws.empty()) draws.pop_front();
    *value = hosting::allocBstr(current_.text);
    return abi::S_OK;
  }
  abi::HRESULT KISMO_CALL put_sFortuneDir(abi::BSTR value) override { return put("sFortuneDir", value); }
             abi::HRESULT KISMO_CALL get_LastError(abi::BSTR* value) override {
    log.push_back("LastError");
    *value = hosting::allocBstr(lastError);
    return abi::S_OK;
  }
  abi::HRESULT KISMO_CALL put_sPreferedLength(abi::BSTR value) override { return put("sPreferedLength", value); }
             abi::HRESULT KISMO_CALL put_sUseFortuneFile(abi::BSTR value) override { return put("sUseFortuneFile", value); }

             // Queues a fortune that draws well.
             void queue(std::u16string text) {
    const auto length = static_cast<std::int16_t>(text.size());
    draws.push_back({std::move(text), length});
  }

  std::deque<Draw> draws;
  std::u16string lastError = u"ZELNOR: no fortune";
  std::vector<std::string> log;
  // Runs once inside the next draw, as the window's events do when the
  // server lets them run.
  std::function<void()> duringDraw;

 private:
  abi::HRESULT put(const std::string& name, abi::BSTR value) {
    log.push_back(name + "=" + narrow(hosting::bstrToString(value)));
    return abi::S_OK;
  }

  Draw current_{u"", 0};
};

class FakeFortuneFactory final : public FortuneFactory {
 public:
  Result<_Fortune*> createFortune() override {
    fortune.log.push_back("create");
    if (failure) return kismo::failure(*failure);
    return &fortune;
  }

  FakeFortune fortune;
  std::optional<std::u16string> failure;
};

// A folder of the file system in memory, written as a temporary folder is.
class MemoryFolder {
 public:
  MemoryFolder(MemoryFileSystem& files, std::string path) : files_(files), path_(std::move(path)) {
    files_.addFolder(decodeText(path_.string()));
  }

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string file(std::string_view name) const { return (path_ / name).string(); }
  // Writes `bytes` to `name` (folders on the way are implied) and returns its path.
  std::string write(std::string_view name, std::string_view bytes) const {
    files_.add(decodeText(file(name)), std::string(bytes));
    return file(name);
  }

 private:
  MemoryFileSystem& files_;
  std::filesystem::path path_;
};

// A program directory (the program is "kismo" there) and the user's XDG
// folders, in memory, with the fakes wired into an environment.
class KismoHarness {
 public:
  KismoHarness()
      : environment{{},       {asciiToU16(dir.path().string()), u"kismo"},
                    files,    profile,
                    windows,  factory,
                    warnings, UserFolders{decodeText(user.file("config")), {decodeText(user.file("xdg"))},
                                          decodeText(user.file("state"))}} {}

  // Writes kismo.ini beside the program.
  void writeIni(std::string_view body) const { dir.write("kismo.ini", body); }

  void setArguments(std::initializer_list<std::u16string> arguments) {
    environment.arguments = arguments;
  }

  // Runs LoadSettings, showing its failure as the program does; the end
  // status, or nothing when the settings loaded.
  std::optional<int> loadSettings() {
    const Status loaded = LoadSettings(environment, settings);
    if (loaded) return std::nullopt;
    ProgramMessages messages(windows);
    messages.error(loaded.error());
    return messages.exitStatus();
  }

  // Runs `step` on the cycle; the exit status when the program ended,
  // else nothing.
  template <typename Step>
  std::optional<int> step(Step&& action) {
    action(cycle);
    return cycle.endStatus();
  }

  std::optional<int> runMain() {
    return step([](FortuneCycle& c) { c.Main(); });
  }

  // `text` with "{ini}" replaced by the path of kismo.ini beside the program
  // and "{dir}" by the program's directory.
  std::string withPaths(std::string text) const {
    const std::pair<std::string, std::string> places[] = {{"{ini}", dir.file("kismo.ini")},
                                                           {"{dir}", dir.path().string()}};
    for (const auto& [name, path] : places) {
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + path.size())) {
        text.replace(at, name.size(), path);
      }
    }
    return text;
  }

  std::string lastFortune() { return readFile(dir.file("LastFort.txt")); }
  // The bytes of the file at `path`; empty when it is missing.
  std::string readFile(const std::string& path) { return memory.readWholeFile(decodeText(path)).value_or(""); }
  bool exists(const std::string& path) { return memory.exists(decodeText(path)); }
  std::u16string path(std::string_view name) const { return decodeText(dir.file(name)); }
  std::vector<std::string>& calls() { return windows.window.calls; }
  std::vector<std::string>& messages() { return windows.window.messages; }
  std::vector<std::string>& serverLog() { return factory.fortune.log; }
  FakeFortune& server() { return factory.fortune; }

  MemoryFileSystem memory;
  MemoryFolder dir{memory, "/opt/kismo"};
  // The user's XDG places, empty folders of the test's own.
  MemoryFolder user{memory, "/home/user"};
  CountingFileSystem files{memory};  // with refusals on request
  FileProfileReader profile{files};
  FakeWindowSource windows;
  FakeFortuneFactory factory;
  RecordingWarnings warnings;
  KismoEnvironment environment;
  Settings settings;
  FortuneCycle cycle{environment};
};

}  // namespace kismo::testing
