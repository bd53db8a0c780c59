// Decodes the common kinds of Windows BMP file row by row, seeking to each
// stored row in turn, so the pixels of a large picture are never all held at
// once.
//
// Read here: a BITMAPINFOHEADER or a later version of it, 1-, 4- and 8-bit
// palettes, 24-bit BGR, 16- and 32-bit pixels uncompressed or with bit
// fields, top-down or bottom-up. A 32-bit pixel has alpha when the header
// gives an alpha mask; alpha is blended onto white. Anything else (run-length
// compression, OS/2 headers, embedded JPEG or PNG) is refused with
// `unsupported` set, and the caller decodes it another way.
//
// Not thread-safe: one decoder serves one file. The file stays open and
// owned by the caller for the decoder's lifetime.
#ifndef BLANKO_GENERATION_IMAGES_BMP_DECODER_H_
#define BLANKO_GENERATION_IMAGES_BMP_DECODER_H_

#include <cstdio>
#include <memory>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// Reads the header. Errors: a short Russian text.
base::Result<std::unique_ptr<PictureDecoder>> open_bmp(std::FILE* file, bool& unsupported);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_BMP_DECODER_H_
