/*
 * Describes the primary screen in twips and its taskbar in pixels, counted from that screen's own
 * corner. Nothing is cached, so a changed screen or resolution shows in the next answer.
 */
#include "display/qt/qt_fortune_screen.h"

#include <QGuiApplication>
#include <QScreen>

#include "display/window/taskbar_rect.h"

namespace kismo {
namespace {

// At 96 dots per inch this makes 15 twips per pixel, and a screen 1920 pixels wide measures 28800.
constexpr double kTwipsPerInch = 1440;

QScreen& primary() { return *QGuiApplication::primaryScreen(); }

// `rect` relative to the screen's top left corner, right and bottom just past it.
PixelRect relativeToScreen(const QRect& rect) {
  const QPoint origin = primary().geometry().topLeft();
  // QRect::right() is the last pixel inside, so the edges are built from the width and height
  // instead: left 0 and width 1920 give 1920, not 1919.
  return {rect.left() - origin.x(), rect.top() - origin.y(), rect.left() + rect.width() - origin.x(),
          rect.top() + rect.height() - origin.y()};
}

}  // namespace

double QtFortuneScreen::twipsPerPixelX() { return kTwipsPerInch / primary().logicalDotsPerInchX(); }
double QtFortuneScreen::twipsPerPixelY() { return kTwipsPerInch / primary().logicalDotsPerInchY(); }
double QtFortuneScreen::width() { return primary().geometry().width() * twipsPerPixelX(); }
double QtFortuneScreen::height() { return primary().geometry().height() * twipsPerPixelY(); }

PixelRect QtFortuneScreen::taskbarRect() {
  return taskbarFromWorkArea(relativeToScreen(primary().geometry()),
                             relativeToScreen(primary().availableGeometry()));
}

}  // namespace kismo
