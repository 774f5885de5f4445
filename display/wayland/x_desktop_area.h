// What an X server running beside the compositor (XWayland) publishes of
// the desktop. Some desktops keep their panels out of the layer shell, so
// the compositor's layer surfaces never learn the room those panels take;
// the X work area, which such a desktop's window manager keeps for its X
// clients, does say it.
#pragma once

#include <optional>

#include "display/layer/scene.h"

namespace kismo {

struct XDesktopArea {
  PixelRect root;      // the X screen
  PixelRect workArea;  // its work area, in the same coordinates
};

// The X screen of DISPLAY and its work area; nothing when DISPLAY is unset
// or names no server, or the server does not answer within the display
// deadline (window_layer_failure.h).
std::optional<XDesktopArea> readXDesktopArea();

}  // namespace kismo
