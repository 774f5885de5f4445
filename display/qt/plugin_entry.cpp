// The window plugin's one export. The display program loads this library
// only when it needs a window or a message box, so programs that show
// nothing never load Qt.
#include <QApplication>

#include <cstdlib>

#include "display/qt/qt_window_services.h"
#include "display/qt/x11_window_state.h"

namespace {

bool displayNamed() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

}  // namespace

// Opens the display and returns the window services, or null when no X
// display can be opened (QApplication would abort the process instead). The
// window needs X11 for its placement and its stay-on-top state, so a Wayland
// session is used through XWayland. Qt sees the program's name only: the
// command line belongs to the program, and Qt would take out of it what it
// reads as its own options. The services live until the process ends.
extern "C" __attribute__((visibility("default"))) kismo::WindowServices* kismo_create_qt_window_services(
    int* argc, char** argv) {
  static kismo::WindowServices* services = nullptr;
  if (services != nullptr) return services;
  if (!displayNamed() || !kismo::x11DisplayReachable()) return nullptr;
  qputenv("QT_QPA_PLATFORM", "xcb");
  static int qtArgc = 1;
  static char* qtArgv[] = {argc != nullptr && *argc > 0 && argv != nullptr ? argv[0] : nullptr, nullptr};
  static char fallbackName[] = "kismo";
  if (qtArgv[0] == nullptr) qtArgv[0] = fallbackName;
  new QApplication(qtArgc, qtArgv);
  QApplication::setQuitOnLastWindowClosed(false);
  services = new kismo::QtWindowServices();
  return services;
}
