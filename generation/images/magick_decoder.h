// Decodes through ImageMagick what the other decoders leave out (run-length
// and OS/2 BMP, TIFF layouts that libtiff's RGBA reader lacks) with the coder named by the caller, never the library's own
// guess.
//
// The whole picture is decoded at its full size inside the library, which
// works under fixed memory, map and size limits and may not touch the disk;
// the system's ImageMagick policy can lower these limits further. The rows
// come out as 8-bit RGB blended onto white; the orientation is the library's
// reading of the file's EXIF or TIFF orientation.
//
// Not thread-safe: one decoder serves one file; decoders on different
// threads share only the library's one-time set-up.
#ifndef BLANKO_GENERATION_IMAGES_MAGICK_DECODER_H_
#define BLANKO_GENERATION_IMAGES_MAGICK_DECODER_H_

#include <memory>
#include <string>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// Reads the header of the encoded picture `bytes` with the coder `magick`
// ("BMP", "TIFF"); start() decodes the pixels. Errors: the
// library's message.
base::Result<std::unique_ptr<PictureDecoder>> open_with_magick(std::string bytes, const std::string& magick);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_MAGICK_DECODER_H_
