// The size arithmetic of fitting a picture into a placeholder's frame.
//
// The canvas takes the frame's aspect ratio (cx : cy in EMU) with 1600 pixels
// on its long side; without a usable frame (either size 0 or negative) it
// takes the picture's own ratio, at most 1600 pixels on the long side. The
// picture is scaled down to fit the canvas, never up, and centred on it.
// Rounding is to the nearest integer with halves away from zero; every pixel
// count is at least 1 and then clamped into 32 bits.
//
// Thread-safe: a pure function.
#ifndef BLANKO_GENERATION_IMAGES_FIT_GEOMETRY_H_
#define BLANKO_GENERATION_IMAGES_FIT_GEOMETRY_H_

#include <cstdint>

namespace image_placeholders {

inline constexpr uint32_t kCanvasLongSide = 1600;

struct FitGeometry {
  uint32_t canvas_width;
  uint32_t canvas_height;
  uint32_t picture_width;  // the picture's size on the canvas
  uint32_t picture_height;
  uint32_t x;  // its top left corner on the canvas
  uint32_t y;

  friend bool operator==(const FitGeometry&, const FitGeometry&) = default;
};

// For a picture of `width` × `height` pixels (after orientation) and a frame
// of `cx` × `cy` EMU.
FitGeometry fit_geometry(uint32_t width, uint32_t height, int64_t cx, int64_t cy);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_FIT_GEOMETRY_H_
