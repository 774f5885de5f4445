// The window layer on a Wayland compositor that offers the layer shell.
//
// A fortune form is a layer surface on the overlay layer (above every
// window, full-screen ones included), out of the task list, with keyboard
// interactivity on demand and no reserved zone. The compositor places it by
// anchors: against the panel's edge, centred, or by margins from the top
// left corner of the area the panels leave (layer_anchoring.h).
//
// A message box over a shown fortune (the F1 box) is a popup of the
// fortune's surface: above it, out of the task list like it, with a
// caption of our own, and fed the keys the fortune receives. Any other box
// is an ordinary xdg-shell window with a title bar: the compositor's where
// it draws one on request, else our caption. While such a window is open
// its owner moves to the bottom layer without keyboard interactivity, so
// that the box is seen above it and gets the keys (a layer surface that
// holds the keyboard keeps it when a window maps).
//
// The compositor chooses the output (the one the user works on); the
// program lays out for it. Pixels here are the output's own: on an output
// with scale 2, a form 200 pixels wide is a surface 100 units wide with a
// buffer of scale 2, and the dots per inch are 192.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/layer/window_layer.h"
#include "display/layer/window_layer_failure.h"
#include "display/render/text_renderer.h"
#include "display/wayland/layer_anchoring.h"
#include "display/wayland/shm_buffer.h"
#include "display/wayland/wayland_connection.h"
#include "display/wayland/wayland_input.h"

struct wl_array;
struct wl_callback;
struct wl_surface;
struct xdg_surface;
struct xdg_popup;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;
struct zxdg_toplevel_decoration_v1;

namespace kismo {

class WaylandWindowLayer final : public WindowLayer, private InputSink {
 public:
  // The layer on the compositor of WAYLAND_DISPLAY, or null when none is
  // there, it offers no layer shell, or it accepts the connection and does
  // not answer within the display deadline (window_layer_failure.h);
  // `failure` then says which, `why` in words. The panel is taken to lie
  // on the edge KISMO_PANEL_EDGE names (bottom by default; on a desktop
  // whose panels only its X work area shows, the edge that area says).
  static std::unique_ptr<WaylandWindowLayer> open(LayerFailure& failure, std::string& why);

  ~WaylandWindowLayer() override;

  ScreenInfo screen() override;
  FontMetrics fontMetrics(const FontRequest& font) override;
  std::int64_t textWidth(const FontRequest& font, std::u16string_view line) override;
  FormId createForm(FormKind kind, std::u16string_view title, FormId owner) override;
  void destroyForm(FormId form) override;
  void moveForm(FormId form, const PixelRect& outer, FormAnchor anchor) override;
  void draw(FormId form, const FormScene& scene) override;
  void show(FormId form) override;
  void setTopmost(FormId form, bool topmost) override;
  bool waitForEvents(int timeoutMs, std::vector<LayerEvent>& events) override;

 private:

  struct Form {
    WaylandWindowLayer* layer = nullptr;
    FormId id = kNoForm;
    FormKind kind = FormKind::kFortune;
    std::string title;
    FormId owner = kNoForm;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    xdg_popup* popup = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    bool decoratedByCompositor = false;
    // The height of the caption drawn above a box's face (0: none), and
    // the box's last scene, drawn again when the caption comes.
    std::int32_t captionHeight = 0;
    FormScene scene;
    PixelRect outer;
    FormAnchor anchor = FormAnchor::kAtPosition;
    bool topmost = true;
    int boxesAbove = 0;  // message boxes open over this form
    bool configured = false;
    bool closed = false;  // by the compositor
    bool mapped = false;
    // The drawing on the screen, and the one waiting for the next frame.
    std::unique_ptr<ShmBuffer> shown;
    std::unique_ptr<ShmBuffer> waiting;
    wl_callback* frame = nullptr;
  };

  WaylandWindowLayer(std::unique_ptr<WaylandConnection> connection, PanelEdge panelEdge);

  // InputSink
  void onKey(wl_surface* surface, KeyName key, bool producesCharacter) override;
  void onButtonRelease(wl_surface* surface, int button, double x, double y) override;
  void onWheel(wl_surface* surface, int steps) override;

  static void onLayerConfigure(void* data, zwlr_layer_surface_v1* surface,
                               std::uint32_t serial, std::uint32_t width, std::uint32_t height);
  static void onLayerClosed(void* data, zwlr_layer_surface_v1* surface);
  static void onXdgConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void onToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                  std::int32_t height, wl_array* states);
  static void onToplevelClose(void* data, xdg_toplevel* toplevel);
  static void onPopupConfigure(void* data, xdg_popup* popup, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height);
  static void onPopupDone(void* data, xdg_popup* popup);
  static void onDecorationConfigure(void* data, zxdg_toplevel_decoration_v1* decoration,
                                    std::uint32_t mode);
  static void onFrameDone(void* data, wl_callback* callback, std::uint32_t time);

  struct Probe;

  Form* find(FormId id);
  FormId formOf(wl_surface* surface) const;
  std::int32_t scale() const;
  std::int32_t surfaceUnits(std::int32_t pixels) const;
  PixelRect screenRect() const;
  void measureWorkArea(bool panelEdgeNamed);
  bool awaitConfigure(const Form& form);
  bool mapLayerSurface(Form& form);
  bool mapToplevel(Form& form);
  bool mapPopup(Form& form, const Form& owner);
  void applyLayerState(Form& form);
  void present(Form& form);
  void render(Form& form);
  void addCaption(Form& form);
  void commitBuffer(Form& form, std::unique_ptr<ShmBuffer> buffer);
  void lowerForBox(FormId owner, bool lowered);
  bool pump(int timeoutMs);

  std::unique_ptr<WaylandConnection> connection_;
  PanelEdge panelEdge_;
  std::unique_ptr<WaylandInput> input_;
  render::TextRenderer text_;
  OutputInfo output_;      // the output the compositor puts fortunes on
  PixelRect layoutArea_;  // where the compositor lays out surfaces that reserve nothing
  PixelRect workArea_;    // the room the panels leave, known panels or not
  std::map<FormId, Form> forms_;
  FormId nextId_ = 1;
  // Input the compositor sent while the program was not waiting for it
  // (during a round trip), handed out at the next wait.
  std::vector<LayerEvent> received_;
};

}  // namespace kismo
