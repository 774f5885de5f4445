/*
 * Takes a fresh snapshot of the primary monitor from the system on each call, with fallbacks where
 * a query fails. The shell's taskbar rectangle is reduced to a side and one coordinate, or dropped
 * when it lies off that monitor.
 */
#include "display/windows/win32_screen.h"

#include <windows.h>

#include <shellapi.h>

namespace kismo::windows {
namespace {

// Right and bottom are exclusive: a taskbar starting at x = 1920 does not overlap a screen 1920
// wide.
bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PixelRect pixelRectOf(const RECT& rect) {
  return {static_cast<std::int32_t>(rect.left), static_cast<std::int32_t>(rect.top),
          static_cast<std::int32_t>(rect.right), static_cast<std::int32_t>(rect.bottom)};
}

std::optional<Taskbar> shellTaskbar() {
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  if (::SHAppBarMessage(ABM_GETTASKBARPOS, &bar) == 0) return std::nullopt;
  return Taskbar{bar.uEdge, pixelRectOf(bar.rc)};
}

}  // namespace

std::optional<Panel> panelOfTaskbar(const Taskbar& taskbar, const PixelRect& screen) {
  if (!overlaps(taskbar.rect, screen)) return std::nullopt;
  switch (taskbar.edge) {
    // The coordinate kept is the side facing the desktop: a bottom bar from 1040 to 1080 gives
    // 1040.
    case ABE_LEFT: return Panel{PanelEdge::kLeft, taskbar.rect.right};
    case ABE_TOP: return Panel{PanelEdge::kTop, taskbar.rect.bottom};
    case ABE_RIGHT: return Panel{PanelEdge::kRight, taskbar.rect.left};
    case ABE_BOTTOM: return Panel{PanelEdge::kBottom, taskbar.rect.top};
    default: return std::nullopt;
  }
}

ScreenInfo currentScreen() {
  ScreenInfo info;
  info.screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  RECT workArea{};
  // If the query fails, the whole screen stands in for the work area.
  info.workArea = ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0) ? pixelRectOf(workArea) : info.screen;
  if (const auto taskbar = shellTaskbar()) info.panel = panelOfTaskbar(*taskbar, info.screen);
  if (HDC screen = ::GetDC(nullptr)) {
    info.dotsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
  }
  if (info.dotsPerInch <= 0) info.dotsPerInch = 96;
  info.dialogFrame = FrameSize{::GetSystemMetrics(SM_CXDLGFRAME), ::GetSystemMetrics(SM_CYDLGFRAME)};
  return info;
}

}  // namespace kismo::windows
