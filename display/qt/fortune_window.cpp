/*
 * Shows the fortune as a frameless widget: measures in twips become pixels, labels are shifted by
 * the frame, and keys, mouse releases, close requests and the one-second timer end in the owner's
 * handlers. A handler may dispose of the window while it runs, so these calls pass through
 * runHandler, which counts them and puts off deletion until the outermost one has returned. Label
 * 0 exists from construction on and is the model for font and palette, so it must be styled before
 * further labels are added.
 */
#include "display/qt/fortune_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <qdrawutil.h>

#include <cmath>

#include "display/qt/x11_window_state.h"

namespace kismo {
namespace {

constexpr int kTimerIntervalMs = 1000;

// Rounds to the nearest pixel: at 15 twips per pixel, 2520 gives 168 and 100 (6.67) gives 7.
int toPixels(double twips, double twipsPerPixel) {
  return static_cast<int>(std::lround(twips / twipsPerPixel));
}

// Labels show lines split by CR LF; Qt splits them at a line feed.
QString labelText(std::u16string_view caption) {
  QString text = QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// A button without a value gives 0, which mouseReleaseEvent takes as "report nothing".
int buttonValue(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

// Handlers can nest, because one may open a box that runs its own event loop. With F1's box open
// the count is 1; if the timer then fires and its handler disposes of the window, the count goes
// to 2 and back to 1, and nothing is deleted. Only when the box's handler returns and the count
// reaches 0 is the deletion scheduled, so the members read after the call still exist.
template <typename Handler>
void FortuneWindow::runHandler(const Handler& handler) {
  if (disposed_) return;
  ++runningHandlers_;
  handler();
  if (--runningHandlers_ == 0 && disposed_) deleteLater();
}

FortuneWindow::FortuneWindow(FortuneScreen& screen, Handlers handlers)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint),
      screen_(screen),
      handlers_(std::move(handlers)),
      backColour_(palette().color(QPalette::Button)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QString());
  exitTimer_.setInterval(kTimerIntervalMs);
  QObject::connect(&exitTimer_, &QTimer::timeout, this, [this] {
    runHandler([this] {
      if (countdown_.tick()) handlers_.closing();
    });
  });

  // The designed label 0 with its placeholder caption.
  labels_.push_back(makeLabel());
  // labels_ and labelTops_ run in parallel, one entry per label index; code that adds to one must
  // add to the other.
  labelTops_.push_back(0);
  labels_[0]->setFont(QFont(QStringLiteral("MS Sans Serif"), 12));
  labels_[0]->setText(QStringLiteral("The Quick Brown Fox"));
  labels_[0]->adjustSize();
  setFormSize(2250, 2520);
  moveForm(3660, 4200);
}

QLabel* FortuneWindow::makeLabel() {
  // The form owns the label as its Qt parent; labels_ holds plain pointers and deletes nothing.
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setMargin(0);
  label->setIndent(0);
  label->setContentsMargins(0, 0, 0, 0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Clicks on the text go through to the form, whose mouseReleaseEvent reports them.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->move(frameX_, frameY_);
  return label;
}

// The stored tops do not include the frame, so the labels can be placed anew whenever it changes.
void FortuneWindow::setFrame(int frameX, int frameY) {
  frameX_ = frameX;
  frameY_ = frameY;
  for (int index = 0; index < static_cast<int>(labels_.size()); ++index) placeLabel(index);
  update();
}

// The label is resized at once, because labelWidth and labelHeight read the widget's current size.
void FortuneWindow::setLabelFont(const QFont& font) {
  labels_[0]->setFont(font);
  labels_[0]->adjustSize();
}

void FortuneWindow::setTextColour(const QColor& colour) {
  QPalette palette = labels_[0]->palette();
  palette.setColor(QPalette::WindowText, colour);
  labels_[0]->setPalette(palette);
}

void FortuneWindow::setBackColour(const QColor& colour) {
  backColour_ = colour;
  update();
}

// May be called repeatedly. The flag is set first, so that events raised by the steps below reach
// no handler. While a handler runs, the deletion is left to runHandler.
void FortuneWindow::dispose() {
  if (disposed_) return;
  disposed_ = true;
  exitTimer_.stop();
  // Unloading takes the window out of the topmost band.
  setTopmost(false);
  // Hiding comes after setTopmost, which changes the native window in place only while the window
  // is visible.
  hide();
  if (runningHandlers_ == 0) deleteLater();
}

void FortuneWindow::setTimerEnabled(bool enabled) {
  if (enabled) {
    exitTimer_.start();
  } else {
    exitTimer_.stop();
  }
}

// Labels are appended, so indexes must arrive in order: 1, then 2, and so on. A new label stays
// hidden until showLabel.
void FortuneWindow::addLabel(int index) {
  QLabel* label = makeLabel();
  label->setFont(labels_[0]->font());
  label->setPalette(labels_[0]->palette());
  label->hide();
  labels_.push_back(label);
  labelTops_.push_back(0);
  Q_ASSERT(index + 1 == static_cast<int>(labels_.size()));
}

void FortuneWindow::setLabelCaption(int index, std::u16string_view caption) {
  QLabel* label = labels_.at(index);
  label->setText(labelText(caption));
  label->adjustSize();
}

void FortuneWindow::setLabelTop(int index, double top) {
  labelTops_.at(index) = top;
  placeLabel(index);
}

void FortuneWindow::placeLabel(int index) {
  labels_[index]->move(frameX_, frameY_ + toPixels(labelTops_[index], screen_.twipsPerPixelY()));
}

void FortuneWindow::showLabel(int index) { labels_.at(index)->show(); }

// Gives back the exact twips that were set, whereas width and height are converted from whole
// pixels.
double FortuneWindow::labelTop(int index) { return labelTops_.at(index); }

double FortuneWindow::labelWidth(int index) {
  return labels_.at(index)->width() * screen_.twipsPerPixelX();
}

double FortuneWindow::labelHeight(int index) {
  return labels_.at(index)->height() * screen_.twipsPerPixelY();
}

// The twips are kept unrounded for formWidth and formHeight; only the widget gets whole pixels.
void FortuneWindow::setFormSize(double width, double height) {
  width_ = width;
  height_ = height;
  setFixedSize(toPixels(width, screen_.twipsPerPixelX()), toPixels(height, screen_.twipsPerPixelY()));
}

// Positions count from the primary screen's corner, not the desktop's: at 15 twips per pixel, a
// left of 3660 is 244 pixels, which on a screen starting at x = 1920 means x = 2164.
void FortuneWindow::moveForm(double left, double top) {
  const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
  move(origin + QPoint(toPixels(left, screen_.twipsPerPixelX()), toPixels(top, screen_.twipsPerPixelY())));
}

void FortuneWindow::setTopmost(bool topmost) {
  if (isVisible()) {
    // Changing the widget's flags would unmap it; the native window's
    // flags switch the window manager's state in place.
    windowHandle()->setFlag(Qt::WindowStaysOnTopHint, topmost);
  } else {
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  }
}

void FortuneWindow::showForm() {
  skipTaskbar(*this);
  show();
  raise();
  activateWindow();
}

bool FortuneWindow::event(QEvent* event) {
  // Every key reaches the form itself, Tab included (no focus chain here).
  if (event->type() != QEvent::KeyPress) return QWidget::event(event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_F1) {
    runHandler(handlers_.helpKey);
  } else if (!key->text().isEmpty()) {
    // Keys without text, such as Shift alone or the arrows, call no handler but still count as
    // handled.
    runHandler(handlers_.characterKey);
  }
  return true;
}

void FortuneWindow::mouseReleaseEvent(QMouseEvent* event) {
  const int button = buttonValue(event->button());
  if (button != 0) runHandler([this, button] { handlers_.mouseUp(button); });
}

void FortuneWindow::closeEvent(QCloseEvent* event) {
  // Hidden is not enough: the program ends when its window is gone.
  event->ignore();
  runHandler(handlers_.closing);
}

void FortuneWindow::paintEvent(QPaintEvent*) {
  // Frame face, then the client area in the back colour, then the raised
  // bevel on the frame's outer two pixels.
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  // A frame of 3 on a form of 150 by 168 pixels leaves a client area of 144 by 162. The panel
  // drawn next has no brush, so it leaves this fill intact.
  painter.fillRect(rect().adjusted(frameX_, frameY_, -frameX_, -frameY_), backColour_);
  qDrawWinPanel(&painter, rect(), palette(), false, nullptr);
}

}  // namespace kismo
