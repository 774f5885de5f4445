/*
 * Runs the program's windows and turns their messages into layer events. Opening registers the
 * window class and tries a window before the layer is made; forms are then created, moved, drawn
 * and shown by id. Messages, whether pumped from the queue or sent by the system during another
 * call, reach the window procedure, which finds the layer and the form and paints or adds input to
 * a shared list. waitForEvents pumps the queue and hands that list over, so the program must keep
 * calling it for input to arrive.
 */
#include "display/windows/win32_window_layer.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "display/render/scene_renderer.h"
#include "display/windows/gdi_text.h"
#include "display/windows/win32_input.h"
#include "display/windows/win32_screen.h"

#include <windows.h>

namespace kismo::windows {
namespace {

constexpr wchar_t kFormClass[] = L"KismoForm";

constexpr DWORD kFortuneStyle = WS_POPUP | WS_DLGFRAME;
constexpr DWORD kFortuneExtendedStyle = WS_EX_TOOLWINDOW;
// moveForm gives these box styles to AdjustWindowRectEx as well; if they differed in frame or
// caption from those the box is created with, its client area would get the wrong size.
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kBoxExtendedStyle = WS_EX_DLGMODALFRAME;

// wchar_t has 16 bits on Windows, so the UTF-16 text is passed on without conversion.
const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

class Win32WindowLayer final : public WindowLayer {
 public:
  // This body runs before the members are destroyed, so the messages DestroyWindow sends still
  // find forms_ and arrived_ alive.
  ~Win32WindowLayer() override {
    for (const auto& [id, form] : forms_) ::DestroyWindow(form.window);
  }

  ScreenInfo screen() override { return currentScreen(); }
  FontMetrics fontMetrics(const FontRequest& font) override { return text_.fontMetrics(font); }
  std::int64_t textWidth(const FontRequest& font, std::u16string_view line) override {
    return text_.textWidth(font, line);
  }
  FormId createForm(FormKind kind, std::u16string_view title, FormId owner) override;
  void destroyForm(FormId form) override;
  void moveForm(FormId form, const PixelRect& outer, FormAnchor anchor) override;
  void draw(FormId form, const FormScene& scene) override;
  void show(FormId form) override;
  void setTopmost(FormId form, bool topmost) override;
  bool waitForEvents(int timeoutMs, std::vector<LayerEvent>& events) override;

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Form {
    HWND window = nullptr;
    FormKind kind = FormKind::kFortune;
    render::ArgbImage image;
    bool shown = false;
    int wheel = 0;  // wheel turns short of a whole step
  };

  // Null for an unknown or destroyed id. The pointer stays valid while other forms are added or
  // erased, because std::map does not move its elements.
  Form* find(FormId id) {
    const auto found = forms_.find(id);
    return found == forms_.end() ? nullptr : &found->second;
  }
  // Gives kNoForm while CreateWindowExW is still running and once destroyForm has erased the
  // entry; windowProcedure then leaves the message to the system.
  FormId formOf(HWND window) const {
    for (const auto& [id, form] : forms_) {
      if (form.window == window) return id;
    }
    return kNoForm;
  }
  bool handle(FormId id, UINT message, WPARAM wParam, LPARAM lParam);
  void paint(Form& form);
  POINT imageOrigin(const Form& form) const;
  void pumpMessages();

  // Serves both the caller's measurements and the drawing in renderScene, so both work with the
  // same fonts.
  GdiText text_;
  std::map<FormId, Form> forms_;
  FormId lastForm_ = kNoForm;
  // Input waiting for the next waitForEvents: handle appends in order of arrival, and
  // waitForEvents empties it.
  std::vector<LayerEvent> arrived_;
};

FormId Win32WindowLayer::createForm(FormKind kind, std::u16string_view title, FormId owner) {
  const bool fortune = kind == FormKind::kFortune;
  // An owner id that is not found gives a window without an owner rather than a failure.
  const Form* ownerForm = find(owner);
  // The view need not end in a null character, which CreateWindowExW requires, so the title is
  // copied first.
  const std::u16string name(title);
  // A message box is topmost as its owner is, so the fortune window never covers it.
  const HWND window = ::CreateWindowExW(fortune ? kFortuneExtendedStyle : kBoxExtendedStyle | WS_EX_TOPMOST,
                                        kFormClass, wide(name), fortune ? kFortuneStyle : kBoxStyle, 0, 0, 1, 1,
                                        ownerForm != nullptr ? ownerForm->window : nullptr, nullptr,
                                        ::GetModuleHandleW(nullptr), this);
  if (window == nullptr) return kNoForm;
  // Ids count upwards from kNoForm, so a destroyed form's id does not pass to a later form. A
  // failed creation uses up no id.
  const FormId id = ++lastForm_;
  Form& form = forms_[id];
  form.window = window;
  form.kind = kind;
  return id;
}

void Win32WindowLayer::destroyForm(FormId id) {
  Form* form = find(id);
  if (form == nullptr) return;
  // Out of the list first: the window's last messages report nothing.
  const HWND window = form->window;
  forms_.erase(id);
  ::DestroyWindow(window);
}

// A fortune form's rectangle is its window's, the dialog frame included;
// a message box is given its client area, and the caption and frame the
// system adds go around it.
void Win32WindowLayer::moveForm(FormId id, const PixelRect& outer, FormAnchor) {
  Form* form = find(id);
  if (form == nullptr) return;
  RECT rect{outer.left, outer.top, outer.right, outer.bottom};
  // The rectangle grows outwards around the client area, so left and top move up and left while
  // the client area stays at the requested place.
  if (form->kind == FormKind::kMessageBox) ::AdjustWindowRectEx(&rect, kBoxStyle, FALSE, kBoxExtendedStyle);
  ::SetWindowPos(form->window, nullptr, rect.left, rect.top, std::max<LONG>(1, rect.right - rect.left),
                 std::max<LONG>(1, rect.bottom - rect.top), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32WindowLayer::draw(FormId id, const FormScene& scene) {
  Form* form = find(id);
  if (form == nullptr) return;
  // The image is kept with the form, so later WM_PAINT messages can be answered without the scene.
  // Invalidating merely asks for a repaint, which comes when messages are next dispatched or show
  // updates the window.
  form->image = render::renderScene(scene, text_);
  ::InvalidateRect(form->window, nullptr, FALSE);
}

void Win32WindowLayer::show(FormId id) {
  Form* form = find(id);
  if (form == nullptr) return;
  // Either way UpdateWindow at the end paints a pending repaint at once, without waiting for the
  // message loop, so draw should come before the first show.
  if (!form->shown) {
    ::ShowWindow(form->window, SW_SHOW);
    form->shown = true;
  } else {
    // Shown again (after a box closed): raised and given the keyboard back.
    ::SetWindowPos(form->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  ::SetForegroundWindow(form->window);
  ::SetFocus(form->window);
  ::UpdateWindow(form->window);
}

void Win32WindowLayer::setTopmost(FormId id, bool topmost) {
  Form* form = find(id);
  if (form == nullptr) return;
  ::SetWindowPos(form->window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Where the image's top left corner lies in the client area: the system
// draws a fortune form's dialog frame itself, over the frame of the image,
// so the image's client area meets the window's.
POINT Win32WindowLayer::imageOrigin(const Form& form) const {
  if (form.kind == FormKind::kMessageBox) return {0, 0};
  RECT window{};
  POINT client{0, 0};
  ::GetWindowRect(form.window, &window);
  ::ClientToScreen(form.window, &client);
  // The offset is zero or negative: with the window's left at 100 and its client area starting at
  // 103, x is -3, and the image's first three columns fall under the frame.
  return {window.left - client.x, window.top - client.y};
}

void Win32WindowLayer::paint(Form& form) {
  PAINTSTRUCT painting{};
  // BeginPaint also marks the window as painted. It is called even when there is no image yet,
  // since otherwise the system would keep sending WM_PAINT.
  const HDC dc = ::BeginPaint(form.window, &painting);
  const render::ArgbImage& image = form.image;
  if (dc != nullptr && image.width() > 0 && image.height() > 0) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = image.width();
    format.bmiHeader.biHeight = -image.height();  // rows from the top
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;  // 0xAARRGGBB words are the system's BGRA bytes
    format.bmiHeader.biCompression = BI_RGB;
    const POINT origin = imageOrigin(form);
    ::SetDIBitsToDevice(dc, origin.x, origin.y, static_cast<DWORD>(image.width()),
                        static_cast<DWORD>(image.height()), 0, 0, 0, static_cast<UINT>(image.height()),
                        image.data(), &format, DIB_RGB_COLORS);
  }
  ::EndPaint(form.window, &painting);
}

// The input of a form as the program's events; true when the message is
// handled here.
bool Win32WindowLayer::handle(FormId id, UINT message, WPARAM wParam, LPARAM lParam) {
  // The id comes from formOf, so the entry exists and the lookup does not insert an empty form.
  Form& form = forms_[id];
  if (const auto key = keyPressOf(message, wParam)) {
    arrived_.push_back({.kind = LayerEvent::Kind::kKeyPress, .form = id, .key = *key});
    return message == WM_CHAR || wParam == VK_F1;
  }
  if (const int button = releasedButtonOf(message); button != 0) {
    // Mouse positions count from the client area, the program's from the image. With an origin of
    // -3, a release at client x 10 is reported as 13. The halves of lParam are read as signed,
    // because a position left of or above the client area is negative.
    const POINT origin = imageOrigin(form);
    arrived_.push_back({.kind = LayerEvent::Kind::kButtonRelease,
                        .form = id,
                        .button = button,
                        .x = static_cast<std::int16_t>(LOWORD(lParam)) - origin.x,
                        .y = static_cast<std::int16_t>(HIWORD(lParam)) - origin.y});
    return true;
  }
  switch (message) {
    case WM_PAINT: paint(form); return true;
    case WM_ERASEBKGND: return true;  // the image covers the whole client area
    case WM_MOUSEWHEEL: {
      // A turn away from the user (positive) scrolls up.
      form.wheel += GET_WHEEL_DELTA_WPARAM(wParam);
      // Division rounds towards zero and the rest is carried over. With WHEEL_DELTA at 120, three
      // turns of 40 add up to one step, reported as -1; a single turn of -150 reports 1 and leaves
      // -30 for the next message.
      const int steps = form.wheel / WHEEL_DELTA;
      form.wheel -= steps * WHEEL_DELTA;
      if (steps != 0) arrived_.push_back({.kind = LayerEvent::Kind::kWheel, .form = id, .steps = -steps});
      return true;
    }
    // The window stays open: handling the message here keeps DefWindowProcW from destroying it,
    // and the program decides whether to call destroyForm.
    case WM_CLOSE: arrived_.push_back({LayerEvent::Kind::kCloseRequest, id}); return true;
    default: return false;
  }
}

LRESULT CALLBACK Win32WindowLayer::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The layer passed to CreateWindowExW is stored with the window here. Messages that arrive
  // earlier find a null pointer and get the default handling, as do all those of the probe window,
  // which passes no layer.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* layer = reinterpret_cast<Win32WindowLayer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (layer != nullptr) {
    const FormId id = layer->formOf(window);
    if (id != kNoForm && layer->handle(id, message, wParam, lParam)) {
      // A nonzero answer to WM_ERASEBKGND tells the system that the background is done; for the
      // other messages handled here, zero means processed.
      return message == WM_ERASEBKGND ? 1 : 0;
    }
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void Win32WindowLayer::pumpMessages() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;  // nothing here ends the program by it
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

bool Win32WindowLayer::waitForEvents(int timeoutMs, std::vector<LayerEvent>& events) {
  pumpMessages();
  // Waits only if the first pump left nothing to report. A timeout of 0 just polls and a negative
  // one waits without limit. Any message ends the wait, a repaint for example, so the call can
  // return early with no events.
  if (arrived_.empty() && timeoutMs != 0) {
    ::MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs),
                                  QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    pumpMessages();
  }
  // Appended after whatever the caller's vector already holds; it is not cleared here.
  events.insert(events.end(), arrived_.begin(), arrived_.end());
  arrived_.clear();
  // The desktop does not go away under a running program.
  return true;
}

bool registerFormClass() {
  WNDCLASSEXW formClass{};
  formClass.cbSize = sizeof formClass;
  formClass.lpfnWndProc = Win32WindowLayer::windowProcedure;
  formClass.hInstance = ::GetModuleHandleW(nullptr);
  formClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  formClass.lpszClassName = kFormClass;
  // A class that is already registered counts as success, so a layer can be opened again in the
  // same process.
  return ::RegisterClassExW(&formClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Whether this session has a desktop to show windows on.
bool desktopTakesWindows() {
  // Created without WS_VISIBLE, so the probe does not appear on the screen.
  const HWND probe = ::CreateWindowExW(kFortuneExtendedStyle, kFormClass, L"", kFortuneStyle, 0, 0, 1, 1, nullptr,
                                       nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) return false;
  ::DestroyWindow(probe);
  return true;
}

}  // namespace

std::unique_ptr<WindowLayer> openWin32WindowLayer() {
  // The class must be registered first, because the probe window is made from it.
  if (!registerFormClass() || !desktopTakesWindows()) return nullptr;
  return std::make_unique<Win32WindowLayer>();
}

}  // namespace kismo::windows
