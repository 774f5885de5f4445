/*
 * Turns a form's intended place into layer-shell anchors and margins, and derives the work area
 * and panel edge this needs. The functions keep no state between calls; the result of one serves
 * as an argument of another. A work area is built from free sizes and a known edge, or scaled up
 * from an X server's figures, and panelEdgeOf reads an edge back out of one. anchoringFor turns
 * the gap between work area and layout area into margins.
 */
#include "display/wayland/layer_anchoring.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace kismo {
namespace {

// Only `text` is folded, so `lower` must already be lower case. The cast is needed because
// std::tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
  return std::ranges::equal(text, lower, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

OutputInfo outputOfSize(const std::vector<OutputInfo>& outputs, std::int32_t unitsWide,
                        std::int32_t unitsHigh) {
  for (const OutputInfo& output : outputs) {
    // The division rounds up, so an odd size still matches: 1367 pixels at scale 2 give (1367 + 1)
    // / 2 = 684 units. The floor of 1 avoids dividing by zero.
    const std::int32_t scale = std::max(output.scale, 1);
    if ((output.width + scale - 1) / scale == unitsWide && (output.height + scale - 1) / scale == unitsHigh) {
      return output;
    }
  }
  return outputs.empty() ? OutputInfo{} : outputs.front();
}

PanelEdge panelEdgeFor(std::string_view text) {
  if (equalsIgnoringCase(text, "top")) return PanelEdge::kTop;
  if (equalsIgnoringCase(text, "left")) return PanelEdge::kLeft;
  if (equalsIgnoringCase(text, "right")) return PanelEdge::kRight;
  return PanelEdge::kBottom;
}

LayerAnchoring anchoringFor(FormAnchor anchor, PanelEdge panelEdge, const PixelRect& outer,
                            const PixelRect& workArea, const PixelRect& layoutArea) {
  LayerAnchoring anchoring;
  // Without anchors the compositor centres in the layout area, which is right only while that
  // equals the work area. Otherwise `outer` is used as a position.
  if (anchor == FormAnchor::kCentred && workArea != layoutArea) anchor = FormAnchor::kAtPosition;
  switch (anchor) {
    case FormAnchor::kCentred:
      return anchoring;
    case FormAnchor::kAgainstPanel:
      switch (panelEdge) {
        case PanelEdge::kBottom:
          anchoring.anchor = kAnchorBottom;
          // A layout area ending at 800 and a work area ending at 756 give a margin of 44. A work
          // area reaching past the layout area gives 0, not a negative margin.
          anchoring.marginBottom = std::max(0, layoutArea.bottom - workArea.bottom);
          break;
        case PanelEdge::kTop:
          anchoring.anchor = kAnchorTop;
          anchoring.marginTop = std::max(0, workArea.top - layoutArea.top);
          break;
        case PanelEdge::kLeft:
          anchoring.anchor = kAnchorLeft;
          anchoring.marginLeft = std::max(0, workArea.left - layoutArea.left);
          break;
        case PanelEdge::kRight:
          anchoring.anchor = kAnchorRight;
          anchoring.marginRight = std::max(0, layoutArea.right - workArea.right);
          break;
      }
      return anchoring;
    case FormAnchor::kAtPosition: {
      const PixelRect kept = keptInside(outer, workArea);
      anchoring.anchor = kAnchorTop | kAnchorLeft;
      anchoring.marginLeft = kept.left - layoutArea.left;
      anchoring.marginTop = kept.top - layoutArea.top;
      return anchoring;
    }
  }
  return anchoring;
}

PixelRect workAreaFor(const PixelRect& screen, std::int32_t freeWidth, std::int32_t freeHeight,
                      PanelEdge panelEdge) {
  PixelRect area = screen;
  // Clamping keeps the area on the screen: of 1024 pixels, a free width of 5000 becomes 1024 and
  // -3 becomes 0. std::clamp requires that the screen's right and bottom do not lie before its
  // left and top.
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


PanelEdge panelEdgeOf(const PixelRect& screen, const PixelRect& workArea, PanelEdge otherwise) {
  const std::pair<PanelEdge, std::int32_t> strips[] = {
      {PanelEdge::kBottom, screen.bottom - workArea.bottom},
      {PanelEdge::kTop, workArea.top - screen.top},
      {PanelEdge::kLeft, workArea.left - screen.left},
      {PanelEdge::kRight, screen.right - workArea.right},
  };
  PanelEdge widest = otherwise;
  std::int32_t widestStrip = 0;
  for (const auto& [edge, strip] : strips) {
    // Strictly greater, so the earlier entry wins a tie and strips of zero or less leave
    // `otherwise` standing.
    if (strip > widestStrip) {
      widest = edge;
      widestStrip = strip;
    }
  }
  return widest;
}

std::optional<PixelRect> workAreaFromX(const PixelRect& screen, std::int32_t scale,
                                       const PixelRect& xRoot, const PixelRect& xWorkArea) {
  const std::int32_t units = std::max(scale, 1);
  // The X root is compared in surface units: 640 x 400 at scale 2 matches a 1280 x 800 output.
  const bool outputSized = xRoot.left == 0 && xRoot.top == 0 &&
                           xRoot.right * units == screen.right - screen.left &&
                           xRoot.bottom * units == screen.bottom - screen.top;
  const bool inside = xWorkArea.left >= 0 && xWorkArea.top >= 0 && xWorkArea.right <= xRoot.right &&
                      xWorkArea.bottom <= xRoot.bottom && xWorkArea.left < xWorkArea.right &&
                      xWorkArea.top < xWorkArea.bottom;
  if (!outputSized || !inside || xWorkArea == xRoot) return std::nullopt;
  return PixelRect{screen.left + xWorkArea.left * units, screen.top + xWorkArea.top * units,
                   screen.left + xWorkArea.right * units, screen.top + xWorkArea.bottom * units};
}

}  // namespace kismo
