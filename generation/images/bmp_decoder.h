// Decodes a Windows or OS/2 BMP file row by row, so the pixels of a large
// picture are never all held at once.
//
// Read here: BITMAPCOREHEADER (OS/2 1.x), BITMAPINFOHEADER and its later
// versions and OS/2 2.x headers; 1-, 4- and 8-bit palettes, 24-bit BGR, 16-
// and 32-bit pixels; uncompressed, bit fields (BI_BITFIELDS,
// BI_ALPHABITFIELDS) and run-length (RLE8, RLE4); top-down or bottom-up.
// Uncompressed rows are read by seeking to each stored row in turn.
// Run-length data can only be read forwards, so its rows come in stored order,
// bottom-up, and orientation() says to mirror them top to bottom (4); pixels
// that the data skips (delta and end-of-line codes) are white.
//
// As Windows does, an uncompressed (BI_RGB) file ignores any masks its
// header carries: 16-bit pixels are 5-5-5, 32-bit ones 8-8-8 with the top
// byte unused. Alpha is read only from bit fields with an alpha mask, and an
// alpha channel that is zero everywhere (found by a first pass over the
// pixels) counts as opaque; alpha is blended onto white. Embedded JPEG or PNG
// and other compressions are refused.
//
// Errors are short Russian texts. Not thread-safe: one decoder serves one
// file. The file stays open and owned by the caller for the decoder's
// lifetime.
#ifndef BLANKO_GENERATION_IMAGES_BMP_DECODER_H_
#define BLANKO_GENERATION_IMAGES_BMP_DECODER_H_

#include <cstdio>
#include <memory>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// Reads the header.
base::Result<std::unique_ptr<PictureDecoder>> open_bmp(std::FILE* file);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_BMP_DECODER_H_
