// How a message box looks: its icon at the top left, its text beside it
// and an OK button centred under both, in the palette's button colours.
#pragma once

#include <string_view>

#include "display/layer/window_layer.h"

namespace kismo {

struct MessageBoxLayout {
  FormScene scene;     // sized as the box's client area
  PixelRect okButton;  // where a click presses OK
};

// The box for `text` (lines split by CR LF) with the icon of `style` (16
// critical, 64 information, anything else none), measured with `layer`'s
// fonts on a screen of `dotsPerInch`.
MessageBoxLayout layOutMessageBox(std::u16string_view text, int style, WindowLayer& layer, double dotsPerInch);

}  // namespace kismo
