// The window layer on X11 through our own xcb connection. Forms are plain
// top-level windows: the fortune form asks the window manager for no
// decorations (Motif hints) and for the EWMH states above, skip taskbar and
// skip pager; a message box is a modal dialog transient for its owner. A
// form's pixels come from the shared scene renderer and are put on the
// window as they are; keys go through xkbcommon; waiting for input is a
// poll on the connection.
#pragma once

#include <xcb/xcb.h>

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/layer/window_layer.h"
#include "display/layer/window_layer_failure.h"
#include "display/render/argb_image.h"
#include "display/render/text_renderer.h"
#include "display/x11/x11_desktop.h"
#include "display/x11/x11_keyboard.h"
#include "display/x11/x11_visual.h"

namespace kismo::x11 {

class X11WindowLayer final : public WindowLayer {
 public:
  // Connects to $DISPLAY; null when no display can be opened, with the
  // reason in `failure` (`reason` names text kept in `why`). A server that
  // does not answer within kDisplayAnswerSeconds counts as none.
  static std::unique_ptr<X11WindowLayer> connect(LayerFailure& failure, std::string& why);
  ~X11WindowLayer() override;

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
  struct Atoms;
  struct Form {
    xcb_window_t window = XCB_NONE;
    FormKind kind = FormKind::kFortune;
    PixelRect geometry{0, 0, 1, 1};
    render::ArgbImage image;
    bool mapped = false;
    bool topmost = false;
    bool owned = false;  // a message box that belongs to a fortune window
  };

  X11WindowLayer(xcb_connection_t* connection, xcb_screen_t* screen);
  static std::unique_ptr<X11WindowLayer> connectNow(std::string& reason);
  const PixelRect& monitor();

  Form* find(FormId form);
  FormId formOf(xcb_window_t window) const;
  render::TextRenderer& text();
  void setStates(Form& form);
  void setSizeHints(const Form& form);
  void paint(const Form& form);
  void activate(const Form& form);
  void askWindowManager(const Form& form, xcb_atom_t message, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c = 0);
  double dotsPerInch();
  void handlePending(std::vector<LayerEvent>& events);
  void handle(xcb_generic_event_t* event, std::vector<LayerEvent>& events);
  bool connectionBroken() const;

  xcb_connection_t* connection_;
  xcb_screen_t* screen_;
  std::unique_ptr<Atoms> atoms_;
  Keyboard keyboard_;
  // Fontconfig's start (reading its configuration) is the slowest part of
  // showing a window, so it runs on a thread of its own from the moment the
  // display opens, while the program draws its fortune and makes the form.
  std::future<std::unique_ptr<render::TextRenderer>> loadingText_;
  std::unique_ptr<render::TextRenderer> text_;
  std::map<FormId, Form> forms_;
  FormId lastForm_ = kNoForm;
  double dotsPerInch_ = 0;
  xcb_get_property_cookie_t resourcesCookie_{};  // asked at connection, read on first use
  FormVisual visual_;
  xcb_gcontext_t gc_ = XCB_NONE;
  // The monitor the forms go on (asked on first use): the program sees its
  // top left corner as the screen's, and the layer moves forms onto it.
  std::optional<PixelRect> monitor_;
};

}  // namespace kismo::x11
