/*
 * Runs the program's forms as top-level X11 windows over one xcb connection. connect opens the
 * display within a deadline, and the constructor then sets up the atoms, visual, graphics context
 * and the two slow answers (resources and fonts) that are collected on first use. createForm
 * stores a Form and its window properties, moveForm places it, draw renders a scene into the
 * form's image, and show maps the window. The MapNotify and Expose events that follow, read
 * through waitForEvents, give the form the keyboard and put the stored image on it. Forms are
 * looked up by id in forms_, and X windows are translated back to ids before an event is reported.
 * Requests are buffered by xcb, so methods whose effect should be seen at once end with a flush.
 */
#include "display/x11/x11_window_layer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/text.h"
#include "display/layer/answer_deadline.h"
#include "display/render/scene_renderer.h"
#include "display/render/window_icon.h"
#include "display/x11/monitor_area.h"
#include "display/x11/x11_monitors.h"

namespace kismo::x11 {
namespace {

// _NET_WM_STATE client message actions.
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;

// Motif window manager hints: flags, functions, decorations, input mode,
// status; the flag 2 says the decorations field counts.
constexpr std::array<std::uint32_t, 5> kNoDecorations = {2, 0, 0, 0, 0};

// WM_NORMAL_HINTS: flags, then x, y, width, height, min and max sizes.
constexpr std::uint32_t kUserPosition = 1;
// These four are bits of the flags word; setSizeHints joins them as 1 + 2 + 16 + 32 = 51.
constexpr std::uint32_t kUserSize = 2;
constexpr std::uint32_t kMinSize = 16;
constexpr std::uint32_t kMaxSize = 32;

// The constructor picks the atoms out by position, so a name added or moved here must be matched
// by the indexes there.
constexpr const char* kAtomNames[] = {
    "WM_PROTOCOLS",         "WM_DELETE_WINDOW",           "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",  "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_STATE_MODAL",  "_MOTIF_WM_HINTS",            "_NET_WM_NAME",
    "UTF8_STRING",          "_NET_WM_WINDOW_TYPE",        "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_PID",          "_NET_ACTIVE_WINDOW",
    "_NET_WORKAREA",        "_NET_CURRENT_DESKTOP",       "_NET_CLIENT_LIST",
    "_NET_WM_STRUT",        "_NET_WM_STRUT_PARTIAL",      "RESOURCE_MANAGER",
    "_NET_WM_ICON",
};

// Keeps the two's complement bits, which is how X requests carry signed coordinates: -5 goes out
// as 0xFFFFFFFB.
std::uint32_t toX(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

// Defined here so that the header need not know it. The desktop member takes the five atoms from
// _NET_WORKAREA to _NET_WM_STRUT_PARTIAL.
struct X11WindowLayer::Atoms {
  xcb_atom_t protocols, deleteWindow, state, above, skipTaskbar, skipPager, modal, motifHints, name,
      utf8String, windowType, typeNormal, typeDialog, pid, activeWindow;
  DesktopAtoms desktop;
  xcb_atom_t resourceManager, icon;
};

// The returned pointer alone tells success: failure is filled in beforehand and keeps that first
// value even when the connection opens.
std::unique_ptr<X11WindowLayer> X11WindowLayer::connect(LayerFailure& failure, std::string& why) {
  const char* display = std::getenv("DISPLAY");
  failure = {LayerFailureKind::kNoDisplay, "DISPLAY is not set"};
  if (display == nullptr || *display == '\0') return nullptr;
  // Connecting and the first questions (atoms, keyboard) all wait for the
  // server, so all of them run within the deadline. The reason outlives
  // this call: an abandoned thread may still write it.
  auto reason = std::make_shared<std::string>();
  auto opened = openWithinDeadline<X11WindowLayer>([reason] { return connectNow(*reason); },
                                                   std::chrono::seconds(kDisplayAnswerSeconds));
  // Two levels of emptiness are told apart: an empty result means the deadline passed, while a
  // result holding null means that connectNow ended and gave up.
  if (!opened) {
    why = "the X display \"" + std::string(display) + "\" did not answer within " +
          std::to_string(kDisplayAnswerSeconds) + " seconds";
    // The failure points into why, so the caller must keep that string alive and unchanged for as
    // long as the failure is read.
    failure = {LayerFailureKind::kNoAnswer, why.c_str()};
    return nullptr;
  }
  if (*opened == nullptr) {
    // The reason is empty when the connection itself failed. For a missing screen it completes the
    // sentence: cannot open the X display ":0.3": it has no screen 3.
    why = "cannot open the X display \"" + std::string(display) + "\"" + *reason;
    failure = {LayerFailureKind::kCannotRun, why.c_str()};
  }
  return std::move(*opened);
}

// Runs on the connecting thread; `reason` is read only once it ended.
std::unique_ptr<X11WindowLayer> X11WindowLayer::connectNow(std::string& reason) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even on failure, so the error has to be asked for, and the
  // failed connection must still be disconnected to free it.
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return nullptr;
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Steps to the screen that the display string names; rem counts the screens left, so a number
  // past the last one ends with rem at 0 instead of running off the list.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    xcb_disconnect(connection);
    reason = ": it has no screen " + std::to_string(screenNumber);
    return nullptr;
  }
  // The constructor is private, which rules out make_unique. From here the layer owns the
  // connection and its destructor closes it.
  return std::unique_ptr<X11WindowLayer>(new X11WindowLayer(connection, screens.data));
}

X11WindowLayer::X11WindowLayer(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), screen_(screen), atoms_(std::make_unique<Atoms>()), keyboard_(connection) {
  constexpr std::size_t kCount = std::size(kAtomNames);
  std::array<xcb_intern_atom_cookie_t, kCount> cookies{};
  // The questions are all sent before the first answer is awaited, so the whole table costs about
  // one round trip instead of one for each name.
  for (std::size_t i = 0; i < kCount; ++i) {
    cookies[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
  }
  std::array<xcb_atom_t, kCount> atoms{};
  for (std::size_t i = 0; i < kCount; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookies[i], nullptr);
    // An atom whose reply fails becomes XCB_ATOM_NONE and the start goes on.
    atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
  }
  Atoms& a = *atoms_;
  a.protocols = atoms[0], a.deleteWindow = atoms[1], a.state = atoms[2], a.above = atoms[3];
  a.skipTaskbar = atoms[4], a.skipPager = atoms[5], a.modal = atoms[6], a.motifHints = atoms[7];
  a.name = atoms[8], a.utf8String = atoms[9], a.windowType = atoms[10], a.typeNormal = atoms[11];
  a.typeDialog = atoms[12], a.pid = atoms[13], a.activeWindow = atoms[14];
  // The order here must agree with both the DesktopAtoms fields and entries 15 to 19 of
  // kAtomNames.
  a.desktop = {atoms[15], atoms[16], atoms[17], atoms[18], atoms[19]};
  a.resourceManager = atoms[20], a.icon = atoms[21];

  visual_ = chooseFormVisual(connection_, *screen_);
  // The context draws on forms of the chosen visual's depth, which need not
  // be the root's.
  const xcb_pixmap_t ofDepth = xcb_generate_id(connection_);
  // A graphics context is bound to the root and depth of the drawable it is made from, not to the
  // drawable itself. A 1x1 pixmap of the right depth is therefore enough, and it can be freed once
  // the context exists.
  xcb_create_pixmap(connection_, visual_.depth, ofDepth, screen_->root, 1, 1);
  gc_ = xcb_generate_id(connection_);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection_, gc_, ofDepth, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  xcb_free_pixmap(connection_, ofDepth);
  // Only sends the question; dotsPerInch collects the reply. The length counts 32-bit units, so up
  // to 65536 * 4 = 262144 bytes are returned.
  resourcesCookie_ =
      xcb_get_property(connection_, 0, screen_->root, atoms_->resourceManager, XCB_ATOM_STRING, 0, 1 << 16);
  loadingText_ = std::async(std::launch::async, [] { return std::make_unique<render::TextRenderer>(); });
}

X11WindowLayer::~X11WindowLayer() {
  // The future is still valid only if text() has not taken the renderer; the loading thread must
  // then end before the layer goes.
  if (loadingText_.valid()) loadingText_.wait();
  // Zero stands for a resources reply that was not collected yet; xcb is told to drop it.
  if (dotsPerInch_ == 0) xcb_discard_reply(connection_, resourcesCookie_.sequence);
  // Windows go before the colormap they were created with, and the connection goes last because
  // the requests above need it.
  for (auto& [id, form] : forms_) xcb_destroy_window(connection_, form.window);
  xcb_free_gc(connection_, gc_);
  if (visual_.ownColormap) xcb_free_colormap(connection_, visual_.colormap);
  xcb_disconnect(connection_);
}

// Asked once and then kept, so screen() and moveForm work from the same origin.
const PixelRect& X11WindowLayer::monitor() {
  if (!monitor_) monitor_ = primaryMonitor(connection_, *screen_);
  return *monitor_;
}

// The screen is the primary monitor, with its own top left corner as the
// origin; the work area is the screen's cut to it. The panel is read from
// the work area above the layer: an X desktop tells the area its panels
// leave, not where they lie.
ScreenInfo X11WindowLayer::screen() {
  // Taking the monitor relative to itself puts its corner at 0,0: a monitor from 1920 to 3840
  // across is reported as 0 to 1920. moveForm adds the same origin back.
  const PixelRect& onScreen = monitor();
  return {relativeTo(onScreen, onScreen),
          relativeTo(workAreaOnMonitor(workAreaOf(connection_, *screen_, atoms_->desktop), onScreen), onScreen),
          std::nullopt,
          dotsPerInch(),
          std::nullopt};
}

// The first call may wait for the server, since it collects the reply asked for in the
// constructor. The cookie can be redeemed once, so the result is cached.
double X11WindowLayer::dotsPerInch() {
  if (dotsPerInch_ > 0) return dotsPerInch_;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, resourcesCookie_, nullptr);
  std::string_view resources;
  // A missing property comes back with format 0, and the resources then stay empty for
  // dotsPerInchOf to deal with.
  if (reply != nullptr && reply->format == 8) {
    resources = {static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(xcb_get_property_value_length(reply))};
  }
  dotsPerInch_ = dotsPerInchOf(resources);
  // The view points into the reply, so the reply may be freed only after the resources have been
  // read.
  std::free(reply);
  return dotsPerInch_;
}

render::TextRenderer& X11WindowLayer::text() {
  // get() blocks until the loading thread is done and empties the future, so it must run once;
  // text_ being set guards against a second call.
  if (text_ == nullptr) text_ = loadingText_.get();
  return *text_;
}

FontMetrics X11WindowLayer::fontMetrics(const FontRequest& font) { return text().fontMetrics(font); }

std::int64_t X11WindowLayer::textWidth(const FontRequest& font, std::u16string_view line) {
  return text().textWidth(font, line);
}

// The pointer leads into a std::map node: adding other forms leaves it valid, erasing this one
// does not.
X11WindowLayer::Form* X11WindowLayer::find(FormId form) {
  const auto found = forms_.find(form);
  return found == forms_.end() ? nullptr : &found->second;
}

// Searches the few forms one by one. kNoForm means that the window is not, or is no longer, one of
// ours, and the event handlers drop such events.
FormId X11WindowLayer::formOf(xcb_window_t window) const {
  for (const auto& [id, form] : forms_) {
    if (form.window == window) return id;
  }
  return kNoForm;
}

// Makes an unmapped 1x1 window at 0,0; moveForm gives it its real place and show maps it. The
// properties are set before mapping so that a window manager finds them when it first handles the
// window.
FormId X11WindowLayer::createForm(FormKind kind, std::u16string_view title, FormId owner) {
  Form form;
  form.kind = kind;
  form.window = xcb_generate_id(connection_);
  // The values must stand in the order of the mask bits, not in the order the mask is written.
  // Border pixel and colormap are given explicitly because the defaults are taken from the parent,
  // which the server refuses when depth or visual differ from the root's. With no background
  // pixmap the server does not clear the window before an exposure is painted.
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0,
                                  XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                      XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                                  visual_.colormap};
  xcb_create_window(connection_, visual_.depth, form.window, screen_->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_.visual,
                    XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);

  const Atoms& a = *atoms_;
  const std::string name = encodeUtf8(title);
  const auto setProperty = [&](xcb_atom_t property, xcb_atom_t type, std::uint8_t format, std::size_t count,
                               const void* data) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, form.window, property, type, format,
                        static_cast<std::uint32_t>(count), data);
  };
  setProperty(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, name.size(), name.data());
  setProperty(a.name, a.utf8String, 8, name.size(), name.data());
  constexpr char kClass[] = "kismo\0kismo";
  // WM_CLASS is two strings, instance and class, each ended by a null. sizeof counts the final
  // null too: 5 + 1 + 5 + 1 = 12 bytes.
  setProperty(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
  setProperty(a.protocols, XCB_ATOM_ATOM, 32, 1, &a.deleteWindow);
  const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
  setProperty(a.pid, XCB_ATOM_CARDINAL, 32, 1, &pid);
  char host[256] = {};
  // The zeroed buffer and the size less one keep the name terminated even if it is cut. Without a
  // host name the property is left out.
  if (::gethostname(host, sizeof host - 1) == 0) {
    setProperty(XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, std::strlen(host), host);
  }
  // WM_HINTS: the window takes keyboard input.
  const std::uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
  setProperty(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
  // Our icon, for the switchers and window lists that read it from the window.
  const auto icon = render::windowIconWords();
  setProperty(a.icon, XCB_ATOM_CARDINAL, 32, icon.size(), icon.data());

  if (kind == FormKind::kFortune) {
    setProperty(a.motifHints, a.motifHints, 32, kNoDecorations.size(), kNoDecorations.data());
    setProperty(a.windowType, XCB_ATOM_ATOM, 32, 1, &a.typeNormal);
  } else {
    setProperty(a.windowType, XCB_ATOM_ATOM, 32, 1, &a.typeDialog);
    // An owner of kNoForm, or one already destroyed, finds nothing; the box is then made without a
    // transient parent and setStates does not take it off the task bar.
    if (const Form* ownerForm = find(owner)) {
      // A box of the fortune window belongs to it: no task bar entry of its own.
      setProperty(XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerForm->window);
      form.owned = true;
    }
    // Above the topmost fortune window, as its owner.
    form.topmost = true;
  }
  // Ids count upwards and are not reused when a form is destroyed, so a late call with an old id
  // finds no form.
  const FormId id = ++lastForm_;
  auto& stored = forms_[id] = std::move(form);
  setStates(stored);
  setSizeHints(stored);
  return id;
}

// Writes the complete state list in place of the old one, for a window not yet mapped; on a mapped
// one the window manager keeps the list and setTopmost asks it by message. An owned box gets
// above, modal and skip taskbar; a fortune form that is not topmost gets skip taskbar and skip
// pager.
void X11WindowLayer::setStates(Form& form) {
  const Atoms& a = *atoms_;
  std::vector<xcb_atom_t> states;
  if (form.topmost) states.push_back(a.above);
  if (form.kind == FormKind::kFortune) {
    states.push_back(a.skipTaskbar);
    states.push_back(a.skipPager);
  } else {
    states.push_back(a.modal);
    if (form.owned) states.push_back(a.skipTaskbar);
  }
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, form.window, a.state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
}

// The place and the fixed size, as the program asks for them.
void X11WindowLayer::setSizeHints(const Form& form) {
  const PixelRect& g = form.geometry;
  // X refuses a window of zero width or height, so an empty or inverted rectangle counts as 1 here
  // and in moveForm.
  const std::uint32_t width = toX(std::max(1, g.right - g.left));
  const std::uint32_t height = toX(std::max(1, g.bottom - g.top));
  std::array<std::uint32_t, 18> hints{};
  hints[0] = kUserPosition | kUserSize | kMinSize | kMaxSize;
  hints[1] = toX(g.left), hints[2] = toX(g.top), hints[3] = width, hints[4] = height;
  // Equal minimum and maximum fix the size: a geometry of 100, 50, 420, 290 gives 320 by 240 in
  // all three pairs. The words after these stay zero and their flags are not set.
  hints[5] = width, hints[6] = height, hints[7] = width, hints[8] = height;
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, form.window, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<std::uint32_t>(hints.size()), hints.data());
}

void X11WindowLayer::destroyForm(FormId id) {
  Form* form = find(id);
  if (form == nullptr) return;
  // The window is XCB_NONE when another client has already destroyed it; only the entry is left to
  // remove.
  if (form->window != XCB_NONE) {
    // While the window still exists, a mapped topmost form is first taken out of the above state.
    setTopmost(id, false);
    xcb_destroy_window(connection_, form->window);
    xcb_flush(connection_);
  }
  // Erased before the DestroyNotify for our own request is read, so handle finds no form for it
  // and reports no close.
  forms_.erase(id);
}

void X11WindowLayer::moveForm(FormId id, const PixelRect& onMonitor, FormAnchor) {
  Form* form = find(id);
  if (form == nullptr) return;
  const PixelRect& origin = monitor();
  // From the program's coordinates to the root's: with the monitor at 1920,0 a form at 10, 20,
  // 330, 260 lands at 1930, 20, 2250, 260. The size stays 320 by 240.
  const PixelRect outer{onMonitor.left + origin.left, onMonitor.top + origin.top, onMonitor.right + origin.left,
                        onMonitor.bottom + origin.top};
  form->geometry = outer;
  // The hints are renewed before the window is configured, since they pin the size and would
  // otherwise still name the old one. Nothing is flushed here; the requests leave with the next
  // flush.
  setSizeHints(*form);
  const std::uint32_t values[] = {toX(outer.left), toX(outer.top), toX(std::max(1, outer.right - outer.left)),
                                  toX(std::max(1, outer.bottom - outer.top))};
  xcb_configure_window(connection_, form->window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
}

void X11WindowLayer::draw(FormId id, const FormScene& scene) {
  Form* form = find(id);
  if (form == nullptr) return;
  // The image is kept with the form so that exposures can be answered without rendering again.
  // Before mapping nothing is painted; the first Expose does that.
  form->image = render::renderScene(scene, text());
  if (form->mapped) paint(*form);
}

// Puts the form's image on its window in bands that each fit one request.
void X11WindowLayer::paint(const Form& form) {
  const render::ArgbImage& image = form.image;
  if (image.width() <= 0 || image.height() <= 0) return;
  // Must come before packing, which turns colours into pixel values through the same visual's
  // encoder.
  allocateColoursFor(connection_, visual_, image);
  const std::size_t rowBytes = visual_.encoder.rowBytes(image.width());
  // The limit is in units of four bytes, and 64 bytes are left free for the request's own header.
  // With a limit of 65535 units and rows of 1280 bytes, (262140 - 64) / 1280 gives 204 rows, so an
  // image 240 high goes out as bands of 204 and 36.
  const std::size_t requestBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
  // At least one row, so that the division cannot leave the loop below without progress.
  const auto rowsPerRequest = static_cast<std::int32_t>(std::max<std::size_t>(1, (requestBytes - 64) / rowBytes));
  for (std::int32_t top = 0; top < image.height(); top += rowsPerRequest) {
    const std::int32_t rows = std::min(rowsPerRequest, image.height() - top);
    const std::vector<std::uint8_t> band = visual_.encoder.pack(image, top, rows);
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, form.window, gc_, static_cast<std::uint16_t>(image.width()),
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, visual_.depth,
                  static_cast<std::uint32_t>(band.size()), band.data());
  }
  xcb_flush(connection_);
}

void X11WindowLayer::askWindowManager(const Form& form, xcb_atom_t message, std::uint32_t a, std::uint32_t b,
                                      std::uint32_t c) {
  // Zeroed first, so the data words not filled in below are sent as 0.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = form.window;
  event.type = message;
  event.data.data32[0] = a;
  event.data.data32[1] = b;
  event.data.data32[2] = c;
  // Sent to the root with the substructure masks, because that is where a window manager listens;
  // the form itself is named in the event.
  xcb_send_event(connection_, 0, screen_->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

// The first show only maps the window: focus has to wait for MapNotify, as the server refuses it
// to a window that is not viewable. Later calls find it mapped and can activate it directly.
void X11WindowLayer::show(FormId id) {
  Form* form = find(id);
  if (form == nullptr) return;
  if (!form->mapped) {
    xcb_map_window(connection_, form->window);
    form->mapped = true;
  } else {
    // Shown again (after a box closed): raised and given the keyboard.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, form->window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    activate(*form);
  }
  xcb_flush(connection_);
}

// Asks the window manager to make the form the active window and gives it
// the keyboard, as a newly shown pop-up expects.
void X11WindowLayer::activate(const Form& form) {
  // The 1 tells the window manager that the request comes from an ordinary application.
  askWindowManager(form, atoms_->activeWindow, 1, XCB_CURRENT_TIME);
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, form.window, XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

void X11WindowLayer::setTopmost(FormId id, bool topmost) {
  Form* form = find(id);
  // An unchanged state sends nothing, which also lets destroyForm call this without checking
  // first.
  if (form == nullptr || form->topmost == topmost) return;
  form->topmost = topmost;
  // Once the window is mapped, its state belongs to the window manager and is changed by request.
  // Before that, the property itself is rewritten and read at mapping.
  if (form->mapped) {
    askWindowManager(*form, atoms_->state, topmost ? kStateAdd : kStateRemove, atoms_->above);
  } else {
    setStates(*form);
  }
  xcb_flush(connection_);
}

bool X11WindowLayer::connectionBroken() const { return xcb_connection_has_error(connection_) != 0; }

// Translates one event and appends at most one entry to events. The event stays the caller's to
// free.
void X11WindowLayer::handle(xcb_generic_event_t* event, std::vector<LayerEvent>& events) {
  // The top bit marks events sent by another client, as close requests are; masking it lets them
  // reach the same cases.
  switch (event->response_type & 0x7F) {
    case XCB_EXPOSE: {
      const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
      // A count above 0 means more exposures of the same series follow. paint puts up the whole
      // image, so painting at the last one is enough.
      if (const Form* form = find(formOf(expose->window)); form != nullptr && expose->count == 0) paint(*form);
      break;
    }
    case XCB_MAP_NOTIFY: {
      // Mapped: now the window can take the keyboard.
      const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
      if (const Form* form = find(formOf(map->window))) activate(*form);
      break;
    }
    case XCB_KEY_PRESS: {
      const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
      const FormId form = formOf(press->event);
      if (form != kNoForm) events.push_back({.kind = LayerEvent::Kind::kKeyPress, .form = form, .key = keyboard_.read(*press)});
      break;
    }
    case XCB_BUTTON_PRESS: {
      const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
      const FormId form = formOf(press->event);
      // X reports the wheel as buttons 4 (up, -1) and 5 (down, 1). Their releases map to button 0
      // below, so a notch is reported once.
      if (form != kNoForm && (press->detail == 4 || press->detail == 5)) {
        events.push_back({.kind = LayerEvent::Kind::kWheel, .form = form, .steps = press->detail == 4 ? -1 : 1});
      }
      break;
    }
    case XCB_BUTTON_RELEASE: {
      const auto* release = reinterpret_cast<xcb_button_release_event_t*>(event);
      const FormId form = formOf(release->event);
      const int button = release->detail == 1   ? kLeftButton
                         : release->detail == 2 ? kMiddleButton
                         : release->detail == 3 ? kRightButton
                                                : 0;
      if (form != kNoForm && button != 0) {
        events.push_back({.kind = LayerEvent::Kind::kButtonRelease,
                          .form = form,
                          .button = button,
                          .x = release->event_x,
                          .y = release->event_y});
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      // Another client destroyed a form (ours are out of the list before
      // they go): it ends as if the window manager had closed it.
      const auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
      const FormId id = formOf(destroyed->window);
      if (Form* form = find(id)) {
        // The entry stays until destroyForm is called for it, but no longer names a window: draw
        // stops painting and destroyForm sends no request for the lost window.
        form->window = XCB_NONE;
        form->mapped = false;
        events.push_back({LayerEvent::Kind::kCloseRequest, id});
      }
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      const FormId form = formOf(message->window);
      // Other protocol messages share this type, so the first data word must also be the delete
      // atom. The window is not destroyed here; that is left to whoever gets the close request.
      if (form != kNoForm && message->type == atoms_->protocols &&
          message->data.data32[0] == atoms_->deleteWindow) {
        events.push_back({LayerEvent::Kind::kCloseRequest, form});
      }
      break;
    }
    default:
      break;
  }
}

void X11WindowLayer::handlePending(std::vector<LayerEvent>& events) {
  // Empties xcb's queue without blocking; xcb hands over ownership of each event, hence the free.
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    handle(event, events);
    std::free(event);
  }
}

// Exposures and mappings are handled here and report nothing, so a wait
// may end early with no input; the caller waits again.
bool X11WindowLayer::waitForEvents(int timeoutMs, std::vector<LayerEvent>& events) {
  const std::size_t before = events.size();
  // Buffered requests must go out before waiting, or the server might have nothing to answer.
  xcb_flush(connection_);
  // Events that xcb has already read from the socket would not wake poll, so the queue is emptied
  // before the wait.
  handlePending(events);
  // Waits only if the queue gave no input. A timeout of 0 just looks, and a negative one waits
  // without limit, as poll defines it.
  if (events.size() == before && timeoutMs != 0 && !connectionBroken()) {
    pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&descriptor, 1, timeoutMs);
    handlePending(events);
  }
  // False means that the connection is lost; events gathered before that are still in the list.
  return !connectionBroken();
}

}  // namespace kismo::x11
