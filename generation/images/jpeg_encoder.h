// Encodes an 8-bit RGB picture as a baseline JPEG in memory with libjpeg-turbo:
// JFIF, 4:2:0 chroma, the standard Huffman tables (optimising them costs a
// second pass over the whole picture for a few per cent of size), no other
// metadata.
//
// Thread-safe: each call has its own encoder. Errors: libjpeg's message.
#ifndef BLANKO_GENERATION_IMAGES_JPEG_ENCODER_H_
#define BLANKO_GENERATION_IMAGES_JPEG_ENCODER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace image_placeholders {

// REQUIRES: rgb holds width × height × 3 bytes, row after row; both sizes
// at least 1.
base::Result<std::string> encode_jpeg(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height,
                                      int quality);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_JPEG_ENCODER_H_
