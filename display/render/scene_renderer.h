// Draws a form's scene (display/layer/scene.h) into an image the size of the
// scene: background, frame face, bevels, icon and text. Both back ends
// show what this draws, so frames, colours and text look the same on each.
#pragma once

#include "display/layer/scene.h"
#include "display/render/argb_image.h"
#include "display/render/text_engine.h"

namespace kismo::render {

// The scene's pixels. Only the lines of the scene are drawn, clipped to the
// client area, so the work stays bounded by the scene's size.
ArgbImage renderScene(const FormScene& scene, TextEngine& text);

}  // namespace kismo::render
