// What the X11 desktop says about itself: the work area that panels leave
// free and the dots per inch the desktop set for its fonts.
#pragma once

#include <xcb/xcb.h>

#include <string_view>

#include "display/layer/scene.h"

namespace kismo::x11 {

// The atoms the desktop queries use.
struct DesktopAtoms {
  xcb_atom_t workArea = XCB_ATOM_NONE;        // _NET_WORKAREA
  xcb_atom_t currentDesktop = XCB_ATOM_NONE;  // _NET_CURRENT_DESKTOP
  xcb_atom_t clientList = XCB_ATOM_NONE;      // _NET_CLIENT_LIST
  xcb_atom_t strut = XCB_ATOM_NONE;           // _NET_WM_STRUT
  xcb_atom_t strutPartial = XCB_ATOM_NONE;    // _NET_WM_STRUT_PARTIAL
};

// The work area of the root window's screen: the window manager's
// _NET_WORKAREA for the current desktop, else the screen less the edges
// that the mapped clients' struts reserve, else the whole screen.
PixelRect workAreaOf(xcb_connection_t* connection, const xcb_screen_t& screen, const DesktopAtoms& atoms);

// The screen less the edges the struts (left, right, top, bottom) reserve.
PixelRect screenLessStruts(const PixelRect& screen, const std::uint32_t* struts, int count);

// `Xft.dpi` in the X resources (the RESOURCE_MANAGER text), else 96.
double dotsPerInchOf(std::string_view resources);

}  // namespace kismo::x11
