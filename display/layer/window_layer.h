// The window layer: the one seam between the display program and a display
// server. A back end (X11 in display/x11/, others beside it) is a plugin
// that fills in `WindowLayer` with thin form primitives: create and destroy
// a form, move and size it, hand it a finished drawing, show and hide it,
// keep it on top, a one-second timer, key, button and wheel events, the
// screen's and the work area's geometry, the screen's dots per inch, text
// measurement, and waiting for events.
//
// Everything above the primitives is the program's own platform-free logic
// (display/window/): the label layout `sDisplay`, the placement
// `PlaceWindow`, the fit rule, the countdown, message boxes and the event
// loop. Drawing is shared too: a back end renders a `FormScene` with the
// text renderer of display/render/ into an ARGB image and only puts those
// pixels on the screen.
//
// A plugin exports one function with C linkage (`kWindowLayerEntry`):
//
//   kismo::WindowLayer* kismo_open_window_layer();
//
// It returns null when its display server cannot be reached, so the program
// tries the next back end and finally writes to the console. The layer
// lives until the process ends. All calls come from one thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/layer/input.h"
#include "display/layer/scene.h"

namespace kismo {

// A form the layer made; 0 is no form.
using FormId = std::uint32_t;
inline constexpr FormId kNoForm = 0;

// What kind of window a form is. A fortune form is undecorated, kept above
// other windows and out of the task list and the pager; its frame is drawn
// in its scene. A message box is a modal dialog with the window manager's
// title bar, kept above its owner.
enum class FormKind { kFortune, kMessageBox };

// How the program chose a form's place: the coordinates it computed, the
// middle of the screen, or against the panel and centred along it.
enum class FormAnchor { kAtPosition, kCentred, kAgainstPanel };

// What the layer reports. Handlers may create and destroy forms, the one
// an event came from included.
class LayerEvents {
 public:
  virtual ~LayerEvents() = default;

  virtual void onKeyPress(FormId form, KeyPress key) = 0;

  // A mouse button (1 left, 2 right, 4 middle) was released over the form,
  // at `x`, `y` pixels from its top left corner.
  virtual void onButtonRelease(FormId form, int button, std::int32_t x, std::int32_t y) = 0;

  // The mouse wheel turned over the form: positive steps scroll down.
  virtual void onWheel(FormId form, int steps) = 0;

  // The form's one-second timer ticked.
  virtual void onTimer(FormId form) = 0;

  // The window manager asks to close the form (Alt+F4, a close button).
  virtual void onCloseRequest(FormId form) = 0;
};

class WindowLayer {
 public:
  virtual ~WindowLayer() = default;

  // Where events go; null drops them.
  virtual void setEvents(LayerEvents* events) = 0;

  // The screen the forms go on, in pixels from its top left corner, and
  // its work area (the screen less the panels) in the same coordinates.
  virtual PixelRect screenRect() = 0;
  virtual PixelRect workArea() = 0;

  // The screen's logical dots per inch (96 unless the desktop says more).
  virtual double dotsPerInch() = 0;

  // The metrics of a font, and the advance width in pixels of one line of
  // text (no line breaks) as the scene would draw it.
  virtual FontMetrics fontMetrics(const FontRequest& font) = 0;
  virtual std::int64_t textWidth(const FontRequest& font, std::u16string_view line) = 0;

  // A new, invisible form; `title` is what the window manager shows for
  // it; a message box stays above `owner` (kNoForm: no owner).
  virtual FormId createForm(FormKind kind, std::u16string_view title, FormId owner) = 0;

  // Destroys the form, taking it out of the topmost band first; its timer
  // stops and no more events come from it.
  virtual void destroyForm(FormId form) = 0;

  // The form's outer rectangle on the screen, in pixels.
  virtual void setGeometry(FormId form, const PixelRect& outer) = 0;

  // How the program placed the form, for a display server that places
  // windows itself: a Wayland compositor puts a layer surface where the
  // edges it is anchored to say, and no client can learn where the panel
  // is. A layer that places by coordinates alone ignores it. Comes before
  // the form's geometry is set.
  virtual void setAnchor(FormId /*form*/, FormAnchor /*anchor*/) {}

  // Renders the scene (sized as the form) and shows it from now on.
  virtual void draw(FormId form, const FormScene& scene) = 0;

  // Maps the form and gives it the keyboard.
  virtual void show(FormId form) = 0;

  // Puts the form into the topmost band or takes it out.
  virtual void setTopmost(FormId form, bool topmost) = 0;

  // Starts or stops the form's one-second timer.
  virtual void setTimer(FormId form, bool enabled) = 0;

  // Handles the events that are already pending, then returns.
  virtual void processPendingEvents() = 0;

  // Waits for at least one event (a timer tick counts) and handles it and
  // whatever else is pending. Returns false when the display is gone.
  virtual bool waitForEvents() = 0;
};

// The name of the function a window layer plugin exports.
inline constexpr const char* kWindowLayerEntry = "kismo_open_window_layer";

}  // namespace kismo
