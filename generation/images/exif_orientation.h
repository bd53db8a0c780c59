// The EXIF Orientation tag (0x0112) of a picture: how its stored pixels must
// be turned and mirrored to show it upright, and where a stored pixel lands.
//
// `exif_orientation` reads the TIFF structure that an EXIF block carries (a
// JPEG's APP1 segment after its "Exif\0\0" prefix, a PNG's eXIf chunk); any
// damage or a missing tag gives 1 (already upright). Every offset is checked
// against the block, so hostile bytes are safe.
//
// Thread-safe: pure functions.
#ifndef BLANKO_GENERATION_IMAGES_EXIF_ORIENTATION_H_
#define BLANKO_GENERATION_IMAGES_EXIF_ORIENTATION_H_

#include <cstdint>
#include <string_view>

namespace image_placeholders {

// The Orientation value 1 to 8 of a TIFF block, or 1 when there is none. A
// leading "Exif\0\0" is skipped.
int exif_orientation(std::string_view tiff);

// Whether the orientation swaps width and height (values 5 to 8).
inline bool orientation_swaps(int orientation) { return orientation >= 5 && orientation <= 8; }

struct Point {
  uint32_t x;
  uint32_t y;
};

// Where the stored pixel (x, y) of a `width` × `height` picture lands once the
// picture is turned upright by `orientation`.
// REQUIRES: x < width, y < height.
inline Point oriented_point(int orientation, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  switch (orientation) {
    case 2: return {width - 1 - x, y};                // mirrored left to right
    case 3: return {width - 1 - x, height - 1 - y};   // turned 180°
    case 4: return {x, height - 1 - y};               // mirrored top to bottom
    case 5: return {y, x};                            // transposed
    case 6: return {height - 1 - y, x};               // turned 90° clockwise
    case 7: return {height - 1 - y, width - 1 - x};   // transversed
    case 8: return {y, width - 1 - x};                // turned 90° anticlockwise
    default: return {x, y};
  }
}

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_EXIF_ORIENTATION_H_
