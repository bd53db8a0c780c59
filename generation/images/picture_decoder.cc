/*
 * Composites RGBA onto white in place, which works because the three-byte output never overtakes
 * the four-byte input.
 */
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

void rgba_over_white(uint8_t* pixels, uint32_t width) {
  const uint8_t* in = pixels;
  uint8_t* out = pixels;
  for (uint32_t x = 0; x < width; ++x, in += 4, out += 3) {
    const uint32_t a = in[3];
    // Adding 127 rounds to nearest: black at alpha 128 gives 32512 / 255 = 127.
    const uint32_t white = 255 * (255 - a) + 127;
    out[0] = static_cast<uint8_t>((in[0] * a + white) / 255);
    out[1] = static_cast<uint8_t>((in[1] * a + white) / 255);
    out[2] = static_cast<uint8_t>((in[2] * a + white) / 255);
  }
}

}  // namespace image_placeholders
