// The display program's controller: start-up (Main) and the fortune cycle.
// One cycle creates the window, draws a fortune from the server, shows it,
// saves it to the last-fortune file and arms the automatic exit. A key or a
// left or middle click then ends the program; a right click closes the
// window and runs the next cycle in a new one.
//
// A failure is shown as a message and ends the program. The cycle never ends
// the process itself: it marks the program as ended (programEnded), the event
// loop returns, and run gives the exit status to main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "display/program/kismo_environment.h"
#include "display/program/program_messages.h"
#include "display/settings/setting_checks.h"
#include "display/settings/settings.h"
#include "server/fortune_interface.h"

namespace kismo {

// The countdown for a fortune of `length` characters: length / 20 rounded
// half to even when that is above 6, else 6.
std::int32_t autoExitTicks(std::int32_t length);

class FortuneCycle final : public WindowEvents {
 public:
  explicit FortuneCycle(KismoEnvironment& environment);

  // Runs Main and then, unless the program has ended, the window's event
  // loop; returns the exit status.
  int run();

  // Reads the settings, configures the server object, runs the first cycle
  // and lets the pending events run once. In hidden mode the program then
  // ends; in window mode the window drives the program from here.
  void Main();

  // One cycle. A draw that fails fails with the server's message.
  Status ShowNextFortune();

  // Destroys the window, lets the pending events run, then ends the program
  // or, after a right click, runs the next cycle.
  void CloseFortune();

  // Stops the window's timer and, with AutoExit on, starts the countdown.
  void ArmAutoExit();

  // Writes the last-fortune file to SaveFortuneFile, headed by PrependFile's
  // text (both read from the INI file at each fortune unless an option gave
  // them: RefreshEachUseSettings). A failure
  // shows "An error occured in SaveFortune! " and its description, and the
  // cycle goes on.
  void SaveFortune(std::u16string_view text);

  // The close handlers of the window; they do nothing once the program has
  // ended.
  void onCharacterKey() override;
  void onMouseUp(int button) override;
  bool programEnded() const override { return ended_; }

  // The exit status once the program has ended, else nothing.
  std::optional<int> endStatus() const;

  const Settings& settings() const { return settings_; }

 private:
  struct Releaser {
    void operator()(_Fortune* object) const { object->Release(); }
  };

  Status start();
  Status configureServer();
  Status checkServer(abi::HRESULT result, std::u16string_view member);
  Result<std::int32_t> colourNumber(SettingIndex index);
  Result<std::u16string> drawFortune();
  // Shows the failure's message and ends the program.
  void stop(const Status& failed);
  // Where the setting's value came from: its option, or the INI file.
  SettingOrigin origin(SettingIndex index) const;
  void warn(const std::optional<std::u16string>& warning);
  WindowServices& window() { return environment_.windows.services(); }

  KismoEnvironment& environment_;
  ProgramMessages messages_;
  Settings settings_;
  std::unique_ptr<_Fortune, Releaser> objFortune;
  bool bAgain = false;
  bool ended_ = false;
  std::int32_t lAutoExitLen = 0;
};

}  // namespace kismo
