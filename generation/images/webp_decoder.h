// Decodes a WebP file with libwebp, reduced while decoding: start() picks the
// smallest of the full, 1/2, 1/4 and 1/8 sizes that still covers the size
// asked for, and libwebp scales down to it as it decodes, so a large photo is
// never held at full size.
//
// Alpha is blended onto white. The orientation is read from the EXIF chunk
// of an extended file. Animated files are refused by libwebp.
//
// Not thread-safe: one decoder serves one file.
#ifndef BLANKO_GENERATION_IMAGES_WEBP_DECODER_H_
#define BLANKO_GENERATION_IMAGES_WEBP_DECODER_H_

#include <memory>
#include <string>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// Reads the header of the WebP file `bytes`. Errors: libwebp's status in words.
base::Result<std::unique_ptr<PictureDecoder>> open_webp(std::string bytes);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_WEBP_DECODER_H_
