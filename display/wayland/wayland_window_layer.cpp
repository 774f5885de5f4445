#include "display/wayland/wayland_window_layer.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/text.h"
#include "display/layer/answer_deadline.h"
#include "display/render/scene_renderer.h"
#include "display/wayland/x_desktop_area.h"
#include "layer_shell-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace kismo {
namespace {

constexpr double kBaseDotsPerInch = 96;
constexpr const char* kNamespace = "kismo";

// The caption Kismo draws over a box the compositor leaves undecorated:
// white text on dark grey, the box's own font, padded above and below.
constexpr RgbValue kCaptionBackground = 0x303030;
constexpr RgbValue kCaptionText = 0xFFFFFF;
constexpr std::int32_t kCaptionPadding = 4;  // pixels at scale 1

std::uint32_t layerFor(bool topmost) {
  return topmost ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP;
}

}  // namespace

std::unique_ptr<WaylandWindowLayer> WaylandWindowLayer::open(LayerFailure& failure, std::string& why) {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  // Connecting and binding the globals wait for the compositor, so both
  // run within the deadline. The reason outlives this call: an abandoned
  // thread may still write it.
  auto reason = std::make_shared<std::string>();
  auto opened = openWithinDeadline<WaylandConnection>([reason] { return WaylandConnection::open(*reason); },
                                                      std::chrono::seconds(kDisplayAnswerSeconds));
  if (!opened) {
    why = "the Wayland compositor \"" + std::string(display != nullptr ? display : "wayland-0") +
          "\" did not answer within " + std::to_string(kDisplayAnswerSeconds) + " seconds";
    failure = {LayerFailureKind::kNoAnswer, why.c_str()};
    return nullptr;
  }
  std::unique_ptr<WaylandConnection> connection = std::move(*opened);
  if (connection == nullptr) {
    why = *reason;
    const bool named = display != nullptr && *display != '\0';
    failure = {named ? LayerFailureKind::kCannotRun : LayerFailureKind::kNoDisplay, why.c_str()};
    return nullptr;
  }
  const char* edge = std::getenv("KISMO_PANEL_EDGE");
  std::unique_ptr<WaylandWindowLayer> layer(
      new WaylandWindowLayer(std::move(connection), panelEdgeFor(edge != nullptr ? edge : "")));
  layer->measureWorkArea(edge != nullptr && *edge != '\0');
  return layer;
}

WaylandWindowLayer::WaylandWindowLayer(std::unique_ptr<WaylandConnection> connection,
                                       PanelEdge panelEdge)
    : connection_(std::move(connection)), panelEdge_(panelEdge) {
  input_ = std::make_unique<WaylandInput>(connection_->seat(), static_cast<InputSink&>(*this));
}

WaylandWindowLayer::~WaylandWindowLayer() {
  while (!forms_.empty()) destroyForm(forms_.begin()->first);
  input_.reset();
  wl_display_flush(connection_->display());
}

// --- the screen -----------------------------------------------------------

std::int32_t WaylandWindowLayer::scale() const { return output_.scale; }

std::int32_t WaylandWindowLayer::surfaceUnits(std::int32_t pixels) const {
  return (pixels + scale() - 1) / scale();
}

PixelRect WaylandWindowLayer::screenRect() const {
  return {0, 0, output_.width, output_.height};
}

// The panel lies where KISMO_PANEL_EDGE says: the compositor anchors a
// fortune there, so the program places it there too.
ScreenInfo WaylandWindowLayer::screen() {
  return {screenRect(), workArea_, panelFor(panelEdge_, workArea_), kBaseDotsPerInch * scale(), std::nullopt};
}

FontMetrics WaylandWindowLayer::fontMetrics(const FontRequest& font) {
  return text_.fontMetrics(font);
}

std::int64_t WaylandWindowLayer::textWidth(const FontRequest& font, std::u16string_view line) {
  return text_.textWidth(font, line);
}

// A layer surface that is never mapped, anchored to all four edges of the
// output the compositor chooses: its first configure tells the size of the
// area it would get. Reserving nothing (zone 0), that is the area the
// panels leave; ignoring the panels' zones (-1), the whole output.
struct WaylandWindowLayer::Probe {
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layerSurface = nullptr;
  bool configured = false;
  std::int32_t width = 0;
  std::int32_t height = 0;

  Probe(WaylandConnection& connection, std::int32_t exclusiveZone) {
    static const zwlr_layer_surface_v1_listener listener{
        [](void* data, zwlr_layer_surface_v1*, std::uint32_t, std::uint32_t width,
           std::uint32_t height) {
          auto* probe = static_cast<Probe*>(data);
          probe->configured = true;
          probe->width = static_cast<std::int32_t>(width);
          probe->height = static_cast<std::int32_t>(height);
        },
        [](void*, zwlr_layer_surface_v1*) {}};
    surface = wl_compositor_create_surface(connection.compositor());
    layerSurface = zwlr_layer_shell_v1_get_layer_surface(connection.layerShell(), surface, nullptr,
                                                         ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kNamespace);
    zwlr_layer_surface_v1_add_listener(layerSurface, &listener, this);
    zwlr_layer_surface_v1_set_anchor(layerSurface, kAnchorTop | kAnchorBottom | kAnchorLeft | kAnchorRight);
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface, exclusiveZone);
    wl_surface_commit(surface);
  }
  ~Probe() {
    zwlr_layer_surface_v1_destroy(layerSurface);
    wl_surface_destroy(surface);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  bool answered() const { return configured && width > 0 && height > 0; }
};

// The output the compositor puts a fortune on, and the area the panels
// leave there. Fortunes are given no output: the compositor chooses one
// (the output the user works on), so the program lays out for the output
// whose size in surface units matches the whole area a probe got there.
// A compositor that answers with no size leaves the whole first output.
//
// A compositor that leaves the whole screen may still have panels that are
// not layer surfaces (Plasma's are not): then the work area an X server
// beside it publishes (XWayland's, which the desktop keeps for its X
// clients) is the room the panels leave, and the panel lies on the edge
// where it leaves the widest strip, unless KISMO_PANEL_EDGE names one.
void WaylandWindowLayer::measureWorkArea(bool panelEdgeNamed) {
  const std::vector<OutputInfo> outputs = connection_->outputs();
  output_ = outputs.front();
  {
    const Probe free(*connection_, 0);
    const Probe whole(*connection_, -1);
    connection_->roundtrip();
    if (whole.answered()) output_ = outputOfSize(outputs, whole.width, whole.height);
    layoutArea_ = screenRect();
    if (free.answered()) {
      layoutArea_ = workAreaFor(screenRect(), free.width * scale(), free.height * scale(), panelEdge_);
    }
  }
  const PixelRect screen = screenRect();
  workArea_ = layoutArea_;
  if (layoutArea_ != screen) return;
  const std::optional<XDesktopArea> desktop = readXDesktopArea();
  if (!desktop) return;
  const std::optional<PixelRect> fromX = workAreaFromX(screen, scale(), desktop->root, desktop->workArea);
  if (!fromX) return;
  workArea_ = *fromX;
  if (!panelEdgeNamed) panelEdge_ = panelEdgeOf(screen, workArea_, panelEdge_);
}

// --- forms ----------------------------------------------------------------

WaylandWindowLayer::Form* WaylandWindowLayer::find(FormId id) {
  const auto found = forms_.find(id);
  return found == forms_.end() ? nullptr : &found->second;
}

FormId WaylandWindowLayer::formOf(wl_surface* surface) const {
  for (const auto& [id, form] : forms_) {
    if (form.surface == surface) return id;
  }
  return kNoForm;
}

FormId WaylandWindowLayer::createForm(FormKind kind, std::u16string_view title, FormId owner) {
  const FormId id = nextId_++;
  Form& form = forms_[id];
  form.layer = this;
  form.id = id;
  form.kind = kind;
  form.title = encodeUtf8(title);
  form.owner = owner;
  form.surface = wl_compositor_create_surface(connection_->compositor());
  return id;
}

void WaylandWindowLayer::destroyForm(FormId id) {
  Form* form = find(id);
  if (form == nullptr) return;
  // A popup goes before its parent, the newest first.
  for (auto child = forms_.rbegin(); child != forms_.rend(); ++child) {
    if (child->second.owner == id && child->second.popup != nullptr) {
      destroyForm(child->first);
      return destroyForm(id);
    }
  }
  if (form->kind == FormKind::kMessageBox && form->mapped && form->popup == nullptr) {
    lowerForBox(form->owner, false);
  }
  input_->forget(form->surface);
  if (form->frame != nullptr) wl_callback_destroy(form->frame);
  if (form->layerSurface != nullptr) zwlr_layer_surface_v1_destroy(form->layerSurface);
  if (form->decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(form->decoration);
  if (form->toplevel != nullptr) xdg_toplevel_destroy(form->toplevel);
  if (form->popup != nullptr) xdg_popup_destroy(form->popup);
  if (form->xdgSurface != nullptr) xdg_surface_destroy(form->xdgSurface);
  wl_surface_destroy(form->surface);
  forms_.erase(id);
  wl_display_flush(connection_->display());
}

void WaylandWindowLayer::moveForm(FormId id, const PixelRect& outer, FormAnchor anchor) {
  Form* form = find(id);
  if (form == nullptr) return;
  form->outer = outer;
  form->anchor = anchor;
  if (form->layerSurface != nullptr) applyLayerState(*form);
}

void WaylandWindowLayer::setTopmost(FormId id, bool topmost) {
  Form* form = find(id);
  if (form == nullptr || form->topmost == topmost) return;
  form->topmost = topmost;
  if (form->layerSurface != nullptr) applyLayerState(*form);
}

// The layer surface's size, place, layer and keyboard, applied at the next
// commit. A form under a message box sits on the bottom layer without the
// keyboard; the layer can be changed from version 2 of the protocol, the
// on-demand keyboard needs version 4 (before it, the fortune takes the
// keyboard while it is shown, which suits a window any key closes).
void WaylandWindowLayer::applyLayerState(Form& form) {
  zwlr_layer_surface_v1* surface = form.layerSurface;
  zwlr_layer_surface_v1_set_size(surface, surfaceUnits(form.outer.right - form.outer.left),
                                 surfaceUnits(form.outer.bottom - form.outer.top));
  const LayerAnchoring anchoring = anchoringFor(form.anchor, panelEdge_, form.outer, workArea_, layoutArea_);
  zwlr_layer_surface_v1_set_anchor(surface, anchoring.anchor);
  zwlr_layer_surface_v1_set_margin(surface, anchoring.marginTop / scale(),
                                   anchoring.marginRight / scale(),
                                   anchoring.marginBottom / scale(),
                                   anchoring.marginLeft / scale());
  zwlr_layer_surface_v1_set_exclusive_zone(surface, 0);
  const bool underBox = form.boxesAbove > 0;
  const std::uint32_t version = connection_->layerShellVersion();
  if (version >= ZWLR_LAYER_SURFACE_V1_SET_LAYER_SINCE_VERSION) {
    const std::uint32_t bottom = ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM;
    zwlr_layer_surface_v1_set_layer(surface, underBox ? bottom : layerFor(form.topmost));
  }
  const std::uint32_t keyboard =
      underBox ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE
      : version >= ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND_SINCE_VERSION
          ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
          : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE;
  zwlr_layer_surface_v1_set_keyboard_interactivity(surface, keyboard);
  if (form.mapped) wl_surface_commit(form.surface);
}

void WaylandWindowLayer::lowerForBox(FormId ownerId, bool lowered) {
  Form* owner = find(ownerId);
  if (owner == nullptr) return;
  owner->boxesAbove = std::max(0, owner->boxesAbove + (lowered ? 1 : -1));
  if (owner->layerSurface != nullptr) applyLayerState(*owner);
  wl_display_flush(connection_->display());
}

// --- drawing and mapping --------------------------------------------------

void WaylandWindowLayer::draw(FormId id, const FormScene& scene) {
  Form* form = find(id);
  if (form == nullptr) return;
  form->scene = scene;
  render(*form);
  if (form->mapped) present(*form);
}

// Draws the form's scene, below its caption when it has one, into the
// drawing that waits for the next frame. The buffer is a whole number of
// surface units. When the drawing is not, its last column and row are
// repeated: the frame's outer edge grows by a pixel rather than a stripe
// of background showing past it.
void WaylandWindowLayer::render(Form& form) {
  const render::ArgbImage face = render::renderScene(form.scene, text_);
  if (face.width() <= 0 || face.height() <= 0) return;
  render::ArgbImage image = face;
  if (form.captionHeight > 0) {
    FormScene caption;
    caption.width = face.width();
    caption.height = form.captionHeight;
    caption.clientArea = {0, 0, caption.width, caption.height};
    caption.background = kCaptionBackground;
    caption.font = form.scene.font;
    caption.textColour = kCaptionText;
    const FontMetrics metrics = text_.fontMetrics(caption.font);
    caption.texts.push_back({decodeText(form.title), kCaptionPadding * scale(),
                             (caption.height - metrics.lineHeight) / 2});
    const render::ArgbImage bar = render::renderScene(caption, text_);
    image = render::ArgbImage(face.width(), bar.height() + face.height());
    std::copy_n(bar.data(), static_cast<std::size_t>(bar.width()) * bar.height(), image.row(0));
    std::copy_n(face.data(), static_cast<std::size_t>(face.width()) * face.height(), image.row(bar.height()));
  }
  const std::int32_t width = surfaceUnits(image.width()) * scale();
  const std::int32_t height = surfaceUnits(image.height()) * scale();
  auto buffer = ShmBuffer::create(connection_->shm(), width, height);
  if (buffer == nullptr) return;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint32_t* source =
        image.data() + static_cast<std::size_t>(std::min(y, image.height() - 1)) * image.width();
    std::uint32_t* row = buffer->row(y);
    std::copy_n(source, image.width(), row);
    std::fill(row + image.width(), row + width, source[image.width() - 1]);
  }
  form.waiting = std::move(buffer);
}

// A box the compositor leaves undecorated gets a caption of ours, one line
// of its font tall.
void WaylandWindowLayer::addCaption(Form& form) {
  form.captionHeight = text_.fontMetrics(form.scene.font).lineHeight + 2 * kCaptionPadding * scale();
  render(form);
}

void WaylandWindowLayer::show(FormId id) {
  Form* form = find(id);
  if (form == nullptr || form->mapped || form->waiting == nullptr) return;
  const Form* owner = find(form->owner);
  const bool ownerShown = owner != nullptr && owner->mapped;
  const bool asPopup = form->kind == FormKind::kMessageBox && ownerShown &&
                       (owner->layerSurface != nullptr || owner->popup != nullptr);
  const bool mapped = form->kind == FormKind::kFortune ? mapLayerSurface(*form)
                      : asPopup                         ? mapPopup(*form, *owner)
                                                        : mapToplevel(*form);
  if (!mapped) return;
  form->mapped = true;
  if (form->kind == FormKind::kMessageBox && !asPopup) lowerForBox(form->owner, true);
  present(*form);
}

// Gives the surface its role, commits it without a buffer and waits for
// the compositor's first configure, which must come before any buffer.
bool WaylandWindowLayer::mapLayerSurface(Form& form) {
  static const zwlr_layer_surface_v1_listener listener{onLayerConfigure, onLayerClosed};
  form.layerSurface = zwlr_layer_shell_v1_get_layer_surface(
      connection_->layerShell(), form.surface, nullptr, layerFor(form.topmost),
      kNamespace);
  zwlr_layer_surface_v1_add_listener(form.layerSurface, &listener, &form);
  applyLayerState(form);
  wl_surface_commit(form.surface);
  return awaitConfigure(form);
}

// Waits for the first configure of a surface just given its role. A
// compositor that closes the surface instead, or never answers within a
// few rounds, gets no buffer.
bool WaylandWindowLayer::awaitConfigure(const Form& form) {
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds && !form.configured && !form.closed; ++round) {
    if (!connection_->roundtrip()) return false;
  }
  return form.configured && !form.closed;
}

// A box asks for the compositor's title bar where the compositor lets it;
// where it does not, or answers that the client draws it, the box draws
// its own caption. Its size is fixed once the caption is known.
bool WaylandWindowLayer::mapToplevel(Form& form) {
  xdg_wm_base* base = connection_->windowManagerBase();
  static const xdg_surface_listener surfaceListener{onXdgConfigure};
  // The base is bound at version 1: bounds and capabilities never come.
  static const xdg_toplevel_listener toplevelListener{onToplevelConfigure, onToplevelClose,
                                                      nullptr, nullptr};
  form.xdgSurface = xdg_wm_base_get_xdg_surface(base, form.surface);
  xdg_surface_add_listener(form.xdgSurface, &surfaceListener, &form);
  form.toplevel = xdg_surface_get_toplevel(form.xdgSurface);
  xdg_toplevel_add_listener(form.toplevel, &toplevelListener, &form);
  xdg_toplevel_set_title(form.toplevel, form.title.c_str());
  xdg_toplevel_set_app_id(form.toplevel, kNamespace);
  if (zxdg_decoration_manager_v1* manager = connection_->decorationManager()) {
    static const zxdg_toplevel_decoration_v1_listener decorationListener{onDecorationConfigure};
    form.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(manager, form.toplevel);
    zxdg_toplevel_decoration_v1_add_listener(form.decoration, &decorationListener, &form);
    zxdg_toplevel_decoration_v1_set_mode(form.decoration,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  wl_surface_commit(form.surface);
  if (!awaitConfigure(form)) return false;
  if (!form.decoratedByCompositor) addCaption(form);
  if (form.waiting == nullptr) return false;
  // A fixed size marks a dialog: tiling compositors float it.
  const std::int32_t width = surfaceUnits(form.waiting->width());
  const std::int32_t height = surfaceUnits(form.waiting->height());
  xdg_toplevel_set_min_size(form.toplevel, width, height);
  xdg_toplevel_set_max_size(form.toplevel, width, height);
  return true;
}

// A box over a shown fortune, or over another such box, is a popup of it:
// the compositor shows it above its parent and lists it nowhere, so it
// stays out of the task list as the fortune does. It sits on its parent's
// top edge, centred along it, so that neither the parent nor a panel below
// it is covered; where there is no room above, below it (a fortune under a
// top panel); slid back onto the output where it would leave it. A popup
// gets no title bar from the compositor, so it draws its own caption. It
// takes no grab: the keyboard stays with the fortune, whose keys go to the
// box while it is open (onKey).
bool WaylandWindowLayer::mapPopup(Form& form, const Form& owner) {
  xdg_wm_base* base = connection_->windowManagerBase();
  addCaption(form);
  if (form.waiting == nullptr || owner.shown == nullptr) return false;
  xdg_positioner* positioner = xdg_wm_base_create_positioner(base);
  xdg_positioner_set_size(positioner, surfaceUnits(form.waiting->width()),
                          surfaceUnits(form.waiting->height()));
  xdg_positioner_set_anchor_rect(positioner, 0, 0, surfaceUnits(owner.shown->width()),
                                 surfaceUnits(owner.shown->height()));
  xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP);
  xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_TOP);
  xdg_positioner_set_constraint_adjustment(
      positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                      XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
  static const xdg_surface_listener surfaceListener{onXdgConfigure};
  // The base is bound at version 1: `repositioned` never comes.
  static const xdg_popup_listener popupListener{onPopupConfigure, onPopupDone, nullptr};
  form.xdgSurface = xdg_wm_base_get_xdg_surface(base, form.surface);
  xdg_surface_add_listener(form.xdgSurface, &surfaceListener, &form);
  form.popup = xdg_surface_get_popup(form.xdgSurface, owner.popup != nullptr ? owner.xdgSurface : nullptr,
                                     positioner);
  xdg_popup_add_listener(form.popup, &popupListener, &form);
  if (owner.popup == nullptr) zwlr_layer_surface_v1_get_popup(owner.layerSurface, form.popup);
  xdg_positioner_destroy(positioner);
  wl_surface_commit(form.surface);
  return awaitConfigure(form);
}

// Shows the waiting drawing, unless the last one has not reached the
// screen yet: then it goes at that frame's end.
void WaylandWindowLayer::present(Form& form) {
  if (form.frame != nullptr || form.waiting == nullptr) return;
  commitBuffer(form, std::move(form.waiting));
}

void WaylandWindowLayer::commitBuffer(Form& form, std::unique_ptr<ShmBuffer> buffer) {
  static const wl_callback_listener frameListener{onFrameDone};
  wl_surface_set_buffer_scale(form.surface, scale());
  wl_surface_attach(form.surface, buffer->buffer(), 0, 0);
  wl_surface_damage_buffer(form.surface, 0, 0, buffer->width(), buffer->height());
  form.frame = wl_surface_frame(form.surface);
  wl_callback_add_listener(form.frame, &frameListener, &form);
  wl_surface_commit(form.surface);
  form.shown = std::move(buffer);
  wl_display_flush(connection_->display());
}

// The last drawing reached the screen: the one drawn since goes now.
void WaylandWindowLayer::onFrameDone(void* data, wl_callback* callback, std::uint32_t) {
  auto& form = *static_cast<Form*>(data);
  wl_callback_destroy(callback);
  form.frame = nullptr;
  form.layer->present(form);
}

// --- compositor events ----------------------------------------------------

void WaylandWindowLayer::onLayerConfigure(void* data, zwlr_layer_surface_v1* surface,
                                          std::uint32_t serial, std::uint32_t, std::uint32_t) {
  auto& form = *static_cast<Form*>(data);
  zwlr_layer_surface_v1_ack_configure(surface, serial);
  form.configured = true;
}

// The compositor took the surface away (its output went): the program
// hears it as a request to close the form.
void WaylandWindowLayer::onLayerClosed(void* data, zwlr_layer_surface_v1*) {
  auto& form = *static_cast<Form*>(data);
  form.closed = true;
  form.layer->received_.push_back({LayerEvent::Kind::kCloseRequest, form.id});
}

void WaylandWindowLayer::onXdgConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto& form = *static_cast<Form*>(data);
  xdg_surface_ack_configure(surface, serial);
  form.configured = true;
}

void WaylandWindowLayer::onToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t,
                                             wl_array*) {}

void WaylandWindowLayer::onDecorationConfigure(void* data, zxdg_toplevel_decoration_v1*,
                                               std::uint32_t mode) {
  static_cast<Form*>(data)->decoratedByCompositor = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

void WaylandWindowLayer::onPopupConfigure(void*, xdg_popup*, std::int32_t, std::int32_t, std::int32_t,
                                          std::int32_t) {}

// The compositor took the popup away: the program hears a close request.
void WaylandWindowLayer::onPopupDone(void* data, xdg_popup*) {
  auto& form = *static_cast<Form*>(data);
  form.closed = true;
  form.layer->received_.push_back({LayerEvent::Kind::kCloseRequest, form.id});
}

void WaylandWindowLayer::onToplevelClose(void* data, xdg_toplevel*) {
  auto& form = *static_cast<Form*>(data);
  form.layer->received_.push_back({LayerEvent::Kind::kCloseRequest, form.id});
}

// --- input and the event loop ---------------------------------------------

// Keys reach the surface that holds the keyboard: a fortune, also while a
// popup box is open over it; they belong to the newest such box.
void WaylandWindowLayer::onKey(wl_surface* surface, KeyName key, bool producesCharacter) {
  FormId id = formOf(surface);
  if (id == kNoForm) return;
  for (const auto& [boxId, box] : forms_) {
    if (box.popup != nullptr && box.mapped && !box.closed) id = boxId;
  }
  received_.push_back({.kind = LayerEvent::Kind::kKeyPress, .form = id, .key = {key, producesCharacter}});
}

// A click on our own caption is no click on the box's face.
void WaylandWindowLayer::onButtonRelease(wl_surface* surface, int button, double x, double y) {
  const FormId id = formOf(surface);
  if (id == kNoForm) return;
  const std::int32_t faceY = static_cast<std::int32_t>(y * scale()) - forms_.at(id).captionHeight;
  if (faceY < 0) return;
  received_.push_back({.kind = LayerEvent::Kind::kButtonRelease,
                       .form = id,
                       .button = button,
                       .x = static_cast<std::int32_t>(x * scale()),
                       .y = faceY});
}

void WaylandWindowLayer::onWheel(wl_surface* surface, int steps) {
  const FormId id = formOf(surface);
  if (id != kNoForm) received_.push_back({.kind = LayerEvent::Kind::kWheel, .form = id, .steps = steps});
}

// Reads and dispatches what the compositor sent, waiting at most
// `timeoutMs` (-1: without limit) for something to arrive. False when the
// connection broke.
bool WaylandWindowLayer::pump(int timeoutMs) {
  wl_display* display = connection_->display();
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    return false;
  }
  pollfd watch{wl_display_get_fd(display), POLLIN, 0};
  const int ready = poll(&watch, 1, timeoutMs);
  if (ready > 0) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  return wl_display_dispatch_pending(display) >= 0;
}

bool WaylandWindowLayer::waitForEvents(int timeoutMs, std::vector<LayerEvent>& events) {
  const bool connected = pump(received_.empty() ? timeoutMs : 0);
  events.insert(events.end(), received_.begin(), received_.end());
  received_.clear();
  return connected;
}

}  // namespace kismo
