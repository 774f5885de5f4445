// What the fortune cycle needs of the fortune window and the desktop: the
// window `frmFortune` with its labels and timer, message boxes and the event
// loop. The window over a window layer plugin (window/layered_window_services.h,
// loaded only when a window or a message box is needed) and the no-display
// fallback implement it; tests use a fake.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/layer/input.h"

namespace kismo {

// Message box styles: the critical-stop icon and the information icon.
inline constexpr int kMessageCritical = 16;
inline constexpr int kMessageInformation = 64;

// Events of the fortune window that belong to the fortune cycle. The window
// handles F1 and its timer itself.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;

  // A key that produces a character was pressed on the form (KeyPress).
  virtual void onCharacterKey() = 0;

  // A mouse button was released on the form or a label (MouseUp).
  virtual void onMouseUp(int button) = 0;

  // True once the program has decided to end (a close, or a failure shown
  // to the user): the event loop then returns, whatever windows are left.
  virtual bool programEnded() const { return false; }
};

class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // True when the services put windows on a display; false when the fortune
  // is printed instead, where the window's own settings (font, size,
  // colours, frame) have nothing to act on.
  virtual bool showsWindows() const = 0;

  // Where the window's key and mouse events go.
  virtual void setEventSink(WindowEvents* sink) = 0;

  // The dialog-frame width and height in pixels.
  virtual std::int32_t dialogFrameX() = 0;
  virtual std::int32_t dialogFrameY() = 0;

  // Creates `frmFortune`, invisible, with `lblFortune(0)` as designed and the
  // timer off. At most one window exists at a time.
  virtual void createWindow() = 0;

  // Font name and size in points of `lblFortune(0)`.
  virtual void setFont(std::u16string_view name, std::int16_t points) = 0;

  // OLE colours: the text colour of `lblFortune(0)` and the form's background.
  virtual void setTextColour(std::int32_t oleColour) = 0;
  virtual void setBackColour(std::int32_t oleColour) = 0;

  // Lays the text out over the label array and sizes the form, with the
  // dialog frame (pixels) added on each side.
  virtual void sDisplay(std::u16string_view text, std::int32_t frameX, std::int32_t frameY) = 0;

  // Ticks left before the window closes itself.
  virtual void lTimeToEnd(std::int32_t ticks) = 0;

  // Switches the one-second timer `tmrExit`.
  virtual void setTimerEnabled(bool enabled) = 0;

  // Positions the form for the mode text as configured ("CENTER", "APPBAR"
  // in any case, anything else at random), makes it topmost and shows it.
  virtual void placeWindow(std::u16string_view showPosition) = 0;

  // Destroys the window (its unload takes it out of the topmost band).
  virtual void destroyWindow() = 0;

  // A modal message box captioned "Kismo"; returns when it is closed.
  virtual void messageBox(std::u16string_view text, int style) = 0;

  // Lets the pending events run once.
  virtual void processPendingEvents() = 0;

  // Runs the event loop until no window is left or the event sink's
  // program has ended; returns the exit status.
  virtual int runEventLoop() = 0;
};

}  // namespace kismo
