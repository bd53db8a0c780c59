// Decodes a JPEG file with libjpeg-turbo, reduced while decoding: start()
// picks the smallest of the full, 1/2, 1/4 and 1/8 scales whose rows still
// cover the size asked for, so a large photo is never held at full size.
//
// Grey and YCbCr pictures come out as RGB; CMYK and YCCK ones (stored
// inverted, as Adobe writes them) are turned into RGB by multiplying each
// colour by its black. The orientation is read from the EXIF segment. Damage
// that the decoder works around (a truncated file, say) is not an error.
// libjpeg's memory is capped at 256 MiB: a progressive file keeps all its
// coefficients, and one too large for the cap is refused (about 90
// megapixels with 4:2:0 chroma, 45 without subsampling).
//
// Not thread-safe: one decoder serves one file. The file stays open and
// owned by the caller for the decoder's lifetime.
#ifndef BLANKO_GENERATION_IMAGES_JPEG_DECODER_H_
#define BLANKO_GENERATION_IMAGES_JPEG_DECODER_H_

#include <cstdio>
#include <memory>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// Reads the header. Errors: libjpeg's message.
base::Result<std::unique_ptr<PictureDecoder>> open_jpeg(std::FILE* file);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_JPEG_DECODER_H_
