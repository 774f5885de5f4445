// The window services without a display. A message box writes its text to
// standard error as "Kismo: TEXT" and returns as if OK had been pressed; the
// fortune that a window would show is printed on standard output; the event
// loop then ends as if a key had closed the window. Line ends are printed as
// plain line feeds. When a display was there and did not answer, the loop
// says so instead, after the fortune was shown and saved, and ends with
// status 1.
#pragma once

#include <cstdio>
#include <string>

#include "display/window/window_services.h"

namespace kismo {

class ConsoleWindowServices final : public WindowServices {
 public:
  ConsoleWindowServices(std::FILE* output = stdout, std::FILE* errors = stderr)
      : output_(output), errors_(errors) {}

  bool showsWindows() const override { return false; }
  void setEventSink(WindowEvents* sink) override { sink_ = sink; }
  std::int32_t dialogFrameX() override { return 0; }
  std::int32_t dialogFrameY() override { return 0; }
  void createWindow() override {}
  void setFont(std::u16string_view, std::int16_t) override {}
  void setTextColour(std::int32_t) override {}
  void setBackColour(std::int32_t) override {}
  void sDisplay(std::u16string_view text, std::int32_t, std::int32_t) override;
  void lTimeToEnd(std::int32_t) override {}
  void setTimerEnabled(bool) override {}
  void placeWindow(std::u16string_view) override {}
  void destroyWindow() override {}
  void messageBox(std::u16string_view text, int style) override;
  void processPendingEvents() override {}
  int runEventLoop() override;

  void setDisplayError(std::u16string error) { displayError_ = std::move(error); }

 private:
  std::u16string displayError_;
  std::FILE* output_;
  std::FILE* errors_;
  WindowEvents* sink_ = nullptr;
};

}  // namespace kismo
