/*
 * Sizes the canvas first, from the frame's ratio or else from the picture, then scales the picture
 * into that canvas and halves the space left over. The scale is worked out in double, and each
 * size becomes a whole pixel count through one rounding helper.
 */
#include "generation/images/fit_geometry.h"

#include <algorithm>
#include <cmath>

namespace image_placeholders {
namespace {

// round() with halves away from zero, raised to at least 1, clamped to 32 bits.
uint32_t pixels(double x) {
  const double r = std::max(std::round(x), 1.0);
  return r >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(r);
}

}  // namespace

FitGeometry fit_geometry(uint32_t width, uint32_t height, int64_t cx, int64_t cy) {
  const double box = kCanvasLongSide;
  const double w = width;
  const double h = height;
  FitGeometry g{};
  if (cx > 0 && cy > 0) {
    const double r = static_cast<double>(cx) / static_cast<double>(cy);
    if (r >= 1) {
      g.canvas_width = kCanvasLongSide;
      g.canvas_height = pixels(box / r);
    } else {
      g.canvas_width = pixels(box * r);
      g.canvas_height = kCanvasLongSide;
    }
  } else {
    const double s = std::min(box / std::max(w, h), 1.0);
    g.canvas_width = pixels(w * s);
    g.canvas_height = pixels(h * s);
  }
  const double t = std::min({g.canvas_width / std::max(w, 1.0), g.canvas_height / std::max(h, 1.0), 1.0});
  g.picture_width = pixels(w * t);
  g.picture_height = pixels(h * t);
  // The test keeps the unsigned subtraction from wrapping. An odd remainder goes to the right or
  // bottom: (1600 - 13) / 2 = 793 leaves 794 on the far side.
  g.x = g.canvas_width > g.picture_width ? (g.canvas_width - g.picture_width) / 2 : 0;
  g.y = g.canvas_height > g.picture_height ? (g.canvas_height - g.picture_height) / 2 : 0;
  return g;
}

}  // namespace image_placeholders
