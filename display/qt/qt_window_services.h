// The window services on Qt 6 Widgets.
#pragma once

#include <QApplication>

#include <memory>

#include "display/qt/fortune_window.h"
#include "display/qt/qt_fortune_screen.h"
#include "display/window_services.h"

namespace kismo {

class QtWindowServices : public WindowServices {
 public:
  // The application object must exist already.
  QtWindowServices() = default;
  ~QtWindowServices() override;

  void setEventSink(WindowEvents* sink) override { sink_ = sink; }
  std::int32_t dialogFrameX() override;
  std::int32_t dialogFrameY() override;
  void createWindow() override;
  void setFont(std::u16string_view name, std::int16_t points) override;
  void setTextColour(std::int32_t oleColour) override;
  void setBackColour(std::int32_t oleColour) override;
  void sDisplay(std::u16string_view text, std::int32_t frameX, std::int32_t frameY) override;
  void lTimeToEnd(std::int32_t ticks) override;
  void setTimerEnabled(bool enabled) override;
  void placeWindow(std::u16string_view showPosition) override;
  void destroyWindow() override;
  void messageBox(std::u16string_view text, int style) override;
  void processPendingEvents() override;
  int runEventLoop() override;

 private:
  // Hands an event of the window to the sink; the sink may destroy the
  // window (and make a new one) inside the call.
  template <typename Deliver>
  void deliver(Deliver deliverTo);

  // Ends the event loop once no window is left.
  void endLoopWithoutWindow();

  WindowEvents* sink_ = nullptr;
  QtFortuneScreen screen_;
  FortuneWindow* window_ = nullptr;
  bool loopRunning_ = false;
};

}  // namespace kismo
