#include "display/wayland/layer_anchoring.h"

#include <algorithm>
#include <cctype>

namespace kismo {
namespace {

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
  return std::ranges::equal(text, lower, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

PanelEdge panelEdgeFor(std::string_view text) {
  if (equalsIgnoringCase(text, "top")) return PanelEdge::kTop;
  if (equalsIgnoringCase(text, "left")) return PanelEdge::kLeft;
  if (equalsIgnoringCase(text, "right")) return PanelEdge::kRight;
  return PanelEdge::kBottom;
}

LayerAnchoring anchoringFor(FormAnchor anchor, PanelEdge panelEdge, const PixelRect& outer,
                            const PixelRect& workArea) {
  LayerAnchoring anchoring;
  switch (anchor) {
    case FormAnchor::kCentred:
      return anchoring;
    case FormAnchor::kAgainstPanel:
      switch (panelEdge) {
        case PanelEdge::kBottom: anchoring.anchor = kAnchorBottom; break;
        case PanelEdge::kTop: anchoring.anchor = kAnchorTop; break;
        case PanelEdge::kLeft: anchoring.anchor = kAnchorLeft; break;
        case PanelEdge::kRight: anchoring.anchor = kAnchorRight; break;
      }
      return anchoring;
    case FormAnchor::kAtPosition: {
      const PixelRect kept = keptInside(outer, workArea);
      anchoring.anchor = kAnchorTop | kAnchorLeft;
      anchoring.marginLeft = kept.left - workArea.left;
      anchoring.marginTop = kept.top - workArea.top;
      return anchoring;
    }
  }
  return anchoring;
}

PixelRect workAreaFor(const PixelRect& screen, std::int32_t freeWidth, std::int32_t freeHeight,
                      PanelEdge panelEdge) {
  PixelRect area = screen;
  const std::int32_t width = std::clamp(freeWidth, 0, screen.right - screen.left);
  const std::int32_t height = std::clamp(freeHeight, 0, screen.bottom - screen.top);
  switch (panelEdge) {
    case PanelEdge::kBottom: area.bottom = area.top + height; break;
    case PanelEdge::kTop: area.top = area.bottom - height; break;
    case PanelEdge::kLeft: area.left = area.right - width; break;
    case PanelEdge::kRight: area.right = area.left + width; break;
  }
  // A panel on the top or bottom edge takes no width, one on a side no
  // height; what the other dimension lost comes from panels elsewhere,
  // which the compositor keeps clear of anyway.
  if (panelEdge == PanelEdge::kBottom || panelEdge == PanelEdge::kTop) {
    area.right = area.left + width;
  } else {
    area.bottom = area.top + height;
  }
  return area;
}

Panel panelFor(PanelEdge panelEdge, const PixelRect& workArea) {
  switch (panelEdge) {
    case PanelEdge::kBottom: return {panelEdge, workArea.bottom};
    case PanelEdge::kTop: return {panelEdge, workArea.top};
    case PanelEdge::kLeft: return {panelEdge, workArea.left};
    case PanelEdge::kRight: break;
  }
  return {panelEdge, workArea.right};
}

}  // namespace kismo
