// The window services of the fortune cycle over a window layer: the form
// `frmFortune` with its labels, fit rule, countdown and F1 box, message
// boxes drawn by the program, the one-second timer, the event queue and
// the event loop, all platform-free. The layer only makes windows, shows
// their pixels and reports input.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "display/layer/window_layer.h"
#include "display/window/exit_countdown.h"
#include "display/window/layer_fortune_form.h"
#include "display/window/tick_timer.h"
#include "display/window/window_services.h"

namespace kismo {

class LayeredWindowServices final : public WindowServices {
 public:
  // What the timer reads the time from.
  using TimeSource = std::function<TickTimer::Clock::time_point()>;

  // The layer must outlive the services.
  explicit LayeredWindowServices(WindowLayer& layer, TimeSource now = TickTimer::Clock::now);
  ~LayeredWindowServices() override;

  bool showsWindows() const override { return true; }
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

  // The fortune form while one exists, for tests.
  LayerFortuneForm* form() { return form_.get(); }

 private:
  struct OpenBox {
    FormId id = kNoForm;
    FormId owner = kNoForm;
    PixelRect okButton;
  };

  // Waits for input, or for the next tick while the timer runs, and
  // handles what came. False when the display is gone.
  bool waitAndHandle(int timeoutMs);
  // True once the program has decided to end, whatever the window shows.
  bool programEnded() const { return sink_ != nullptr && sink_->programEnded(); }
  void handleQueued();
  void handle(const LayerEvent& event);
  void onKeyPress(FormId form, KeyPress key);
  void onButtonRelease(FormId form, int button, std::int32_t x, std::int32_t y);
  void onTick();
  void onCloseRequest(FormId form);

  bool isFortune(FormId form) const { return form_ != nullptr && form == form_->id(); }
  void closeBox();

  WindowLayer& layer_;
  TimeSource now_;
  ScreenInfo screen_;
  WindowEvents* sink_ = nullptr;
  std::unique_ptr<LayerFortuneForm> form_;
  ExitCountdown countdown_;
  TickTimer timer_;
  std::deque<LayerEvent> queue_;
  std::vector<LayerEvent> arrived_;
  OpenBox box_;
};

}  // namespace kismo
