// The window layer: the one seam between the display program and a display
// server. A back end (X11 in display/x11/, Wayland in display/wayland/) is a
// plugin that fills in `WindowLayer`, a table of ten operations: the screen
// as the platform knows it, text measurement, create and destroy a form,
// move it, hand it a scene to show, show it, keep it on top, and wait for
// its input with a timeout.
//
// Everything above the table is the program's own platform-free logic
// (display/window/): the label layout `sDisplay`, the placement
// `PlaceWindow`, the fit rule, the one-second timer and the countdown,
// message boxes, the event queue and the event loop. Drawing is shared
// too: a back end renders a `FormScene` with the renderer of
// display/render/ and only puts those pixels on the screen.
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
#include <optional>
#include <string_view>
#include <vector>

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

// The side of the screen a panel lies on.
enum class PanelEdge { kBottom, kTop, kLeft, kRight };

// The panel a fortune goes against: its side, and the pixel row (bottom,
// top) or column (left, right) of its inner edge, where the free screen
// begins.
struct Panel {
  PanelEdge edge = PanelEdge::kBottom;
  std::int32_t innerEdge = 0;

  friend bool operator==(const Panel&, const Panel&) = default;
};

// The screen the forms go on, in pixels from its top left corner; its work
// area (the screen less the panels) in the same coordinates; the panel
// when the platform knows where it lies (else the program reads it from
// the work area); and the screen's logical dots per inch (96 unless the
// desktop says more).
// The width and height of a dialog window's frame, in pixels.
struct FrameSize {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct ScreenInfo {
  PixelRect screen;
  PixelRect workArea;
  std::optional<Panel> panel;
  double dotsPerInch = 96;
  // The dialog frame where the platform says how wide it is (Windows'
  // system metrics); without it, 3 pixels at 96 dots per inch, scaled.
  std::optional<FrameSize> dialogFrame;
};

// What the layer reports of a form.
struct LayerEvent {
  enum class Kind {
    kKeyPress,       // `key`
    kButtonRelease,  // `button` (1 left, 2 right, 4 middle) at `x`, `y`
                     // pixels from the form's top left corner
    kWheel,          // `steps`: positive steps scroll down
    kCloseRequest,   // the window manager asks to close the form
  };
  Kind kind = Kind::kKeyPress;
  FormId form = kNoForm;
  KeyPress key{};
  int button = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  int steps = 0;
};

class WindowLayer {
 public:
  virtual ~WindowLayer() = default;

  // The screen, its work area and panel, and its dots per inch, as they
  // are now.
  virtual ScreenInfo screen() = 0;

  // The metrics of a font, and the advance width in pixels of one line of
  // text (no line breaks) as the scene would draw it.
  virtual FontMetrics fontMetrics(const FontRequest& font) = 0;
  virtual std::int64_t textWidth(const FontRequest& font, std::u16string_view line) = 0;

  // A new, invisible form; `title` is what the window manager shows for
  // it; a message box stays above `owner` (kNoForm: no owner).
  virtual FormId createForm(FormKind kind, std::u16string_view title, FormId owner) = 0;

  // Destroys the form; no more events come from it.
  virtual void destroyForm(FormId form) = 0;

  // The form's outer rectangle on the screen, in pixels, and how the
  // program chose it, for a display server that places windows itself: a
  // Wayland compositor puts a layer surface where the edges it is
  // anchored to say. A layer that places by coordinates ignores `anchor`.
  virtual void moveForm(FormId form, const PixelRect& outer, FormAnchor anchor) = 0;

  // Renders the scene (sized as the form) and shows it from now on.
  virtual void draw(FormId form, const FormScene& scene) = 0;

  // Maps the form and gives it the keyboard; a form shown again is raised
  // and given the keyboard back.
  virtual void show(FormId form) = 0;

  // Puts the form into the topmost band or takes it out.
  virtual void setTopmost(FormId form, bool topmost) = 0;

  // Waits up to `timeoutMs` milliseconds (0: not at all, -1: without
  // limit) for input, and adds what arrived to `events`, oldest first.
  // Returns false when the display is gone.
  virtual bool waitForEvents(int timeoutMs, std::vector<LayerEvent>& events) = 0;
};

// The name of the function a window layer plugin exports.
inline constexpr const char* kWindowLayerEntry = "kismo_open_window_layer";

}  // namespace kismo
