/*
 * Carries out the window services with one current fortune window, which createWindow replaces and
 * destroyWindow lets go; without a window, the calls that style, fill or place it do nothing. Keys
 * and clicks travel from the window's handlers through deliver to the sink, which may destroy or
 * replace the window during the call. Afterwards the main loop is ended if no window is left. A
 * caller therefore creates, styles, fills and places the window before it runs the loop.
 */
#include "display/qt/qt_window_services.h"

#include <QMessageBox>
#include <QWindow>

#include <utility>

#include "common/random_source.h"
#include "display/window/form_layout.h"
#include "display/window/information_text.h"
#include "display/window/ole_colour.h"
#include "display/window/window_placement.h"

namespace kismo {
namespace {

// The thin dialog frame, in pixels on each side.
constexpr std::int32_t kDialogFrame = 3;

QString toQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// With no default case, a compiler can warn about a role that is not mapped here.
QPalette::ColorRole qtRole(PaletteRole role) {
  switch (role) {
    case PaletteRole::kWindow: return QPalette::Window;
    case PaletteRole::kWindowText: return QPalette::WindowText;
    case PaletteRole::kBase: return QPalette::Base;
    case PaletteRole::kText: return QPalette::Text;
    case PaletteRole::kButton: return QPalette::Button;
    case PaletteRole::kButtonText: return QPalette::ButtonText;
    case PaletteRole::kLight: return QPalette::Light;
    case PaletteRole::kMidlight: return QPalette::Midlight;
    case PaletteRole::kDark: return QPalette::Dark;
    case PaletteRole::kShadow: return QPalette::Shadow;
    case PaletteRole::kHighlight: return QPalette::Highlight;
    case PaletteRole::kHighlightedText: return QPalette::HighlightedText;
    case PaletteRole::kPlaceholderText: return QPalette::PlaceholderText;
    case PaletteRole::kToolTipBase: return QPalette::ToolTipBase;
    case PaletteRole::kToolTipText: return QPalette::ToolTipText;
    case PaletteRole::kLink: return QPalette::Link;
  }
  return QPalette::WindowText;
}

// The colour an OLE colour names on this desktop; `fallback` when it names none.
QColor qtColour(std::int32_t oleColour, QPalette::ColorRole fallback) {
  // The palette is read at the time of the call and the result is a fixed colour, so a later
  // change of desktop colours shows only once the colour is set again.
  const QPalette palette = QApplication::palette();
  const auto colour = resolveOleColour(oleColour);
  if (!colour) return palette.color(fallback);
  if (const auto* role = std::get_if<PaletteRole>(&*colour)) return palette.color(qtRole(*role));
  const auto& rgb = std::get<Rgb>(*colour);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

// Message boxes show CR LF line breaks as Qt's line feeds, as plain text.
QString messageText(std::u16string_view text) {
  return toQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// Deletes the window directly, because dispose would leave the deletion to an event loop.
QtWindowServices::~QtWindowServices() { delete window_; }

std::int32_t QtWindowServices::dialogFrameX() { return kDialogFrame; }
std::int32_t QtWindowServices::dialogFrameY() { return kDialogFrame; }

void QtWindowServices::createWindow() {
  destroyWindow();
  FortuneWindow::Handlers handlers;
  // The handlers capture `this`, so the services must outlive the window's events.
  handlers.helpKey = [this] { messageBox(informationText(), kMessageInformation); };
  handlers.characterKey = [this] {
    deliver([](WindowEvents& sink) { sink.onCharacterKey(); });
  };
  handlers.mouseUp = [this](int button) {
    deliver([button](WindowEvents& sink) { sink.onMouseUp(button); });
  };
  // This path bypasses the sink. It runs inside the window's own handler, so destroyWindow only
  // hides and marks the window here, and the deletion follows after the return.
  handlers.closing = [this] {
    destroyWindow();
    endLoopWithoutWindow();
  };
  window_ = new FortuneWindow(screen_, std::move(handlers));
}

// Changes label 0 only; labels added later copy its font, so the font has to be set before them.
void QtWindowServices::setFont(std::u16string_view name, std::int16_t points) {
  if (window_ == nullptr) return;
  QFont font(toQString(name));
  // QFont accepts only sizes above zero; for other values the font keeps its default size.
  if (points > 0) font.setPointSize(points);
  window_->setLabelFont(font);
}

void QtWindowServices::setTextColour(std::int32_t oleColour) {
  if (window_ != nullptr) window_->setTextColour(qtColour(oleColour, QPalette::ButtonText));
}

void QtWindowServices::setBackColour(std::int32_t oleColour) {
  if (window_ != nullptr) window_->setBackColour(qtColour(oleColour, QPalette::Button));
}

void QtWindowServices::sDisplay(std::u16string_view text, std::int32_t frameX, std::int32_t frameY) {
  if (window_ == nullptr) return;
  // The frame is set first, so that labels are already offset by it while the text is laid out.
  window_->setFrame(frameX, frameY);
  layOutFortune(*window_, screen_, text, frameX, frameY);
}

// Ticks are counted by the window's one-second timer, so they run down only after
// setTimerEnabled(true).
void QtWindowServices::lTimeToEnd(std::int32_t ticks) {
  if (window_ != nullptr) window_->countdown().setTicksLeft(ticks);
}

void QtWindowServices::setTimerEnabled(bool enabled) {
  if (window_ != nullptr) window_->setTimerEnabled(enabled);
}

void QtWindowServices::placeWindow(std::u16string_view showPosition) {
  if (window_ != nullptr) placeFortuneWindow(*window_, screen_, showPosition, processRandom());
}

void QtWindowServices::destroyWindow() {
  if (window_ == nullptr) return;
  // The member is cleared before dispose runs, so code reached from there finds no window, and a
  // new one can be made while the old one waits for its handlers to return.
  std::exchange(window_, nullptr)->dispose();
}

void QtWindowServices::messageBox(std::u16string_view text, int style) {
  QMessageBox box(style == kMessageCritical ? QMessageBox::Critical : QMessageBox::Information,
                  QStringLiteral("Kismo"), messageText(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // Blocks input to the fortune window while the box is open, but not its timer.
  box.setWindowModality(Qt::ApplicationModal);
  // Over the topmost fortune window: the window manager keeps a transient
  // above its parent. Not a child of it, though, since the window may be
  // destroyed while the box is open (its countdown runs on).
  if (window_ != nullptr && window_->isVisible()) {
    // Asking for the id creates the native window; until then windowHandle() is null.
    box.winId();
    box.windowHandle()->setTransientParent(window_->windowHandle());
  }
  // This runs a nested event loop in which the window can be destroyed or replaced, so window_ is
  // tested again afterwards.
  box.exec();
  // The box took the focus; give it back to the fortune window, whose keys
  // close it.
  if (window_ != nullptr && window_->isVisible()) window_->activateWindow();
}

// Handlers run inside this call, so the window may be gone when it returns.
void QtWindowServices::processPendingEvents() { QCoreApplication::processEvents(); }

// Without a window no loop is started, since nothing would be left to end it. loopRunning_ marks
// this main loop only, so a window destroyed earlier, during processPendingEvents for example,
// requests no exit.
int QtWindowServices::runEventLoop() {
  if (window_ == nullptr) return 0;
  loopRunning_ = true;
  const int status = QApplication::exec();
  loopRunning_ = false;
  return status;
}

// The test for a missing window follows the sink's call: a window replaced inside it keeps the
// loop going, while one destroyed without a successor ends it. Without a sink the event is
// dropped.
template <typename Deliver>
void QtWindowServices::deliver(Deliver deliverTo) {
  if (sink_ == nullptr) return;
  deliverTo(*sink_);
  endLoopWithoutWindow();
}

void QtWindowServices::endLoopWithoutWindow() {
  if (window_ == nullptr && loopRunning_) QCoreApplication::exit(0);
}

}  // namespace kismo
