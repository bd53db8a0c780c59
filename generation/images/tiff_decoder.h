// Decodes a TIFF file with libtiff, a strip or tile band at a time, so the
// pixels of a large picture are never all held at once (a file written as
// one single strip is the exception: libtiff reads a strip whole).
//
// Every photometric interpretation that libtiff's RGBA reader knows comes out
// as 8-bit RGB; alpha is blended onto white. Rows come in stored order, and
// the Orientation tag is reported, not applied. Only the first page is read.
//
// Not thread-safe: one decoder serves one file. The decoder works on its own
// duplicate of the file's descriptor.
#ifndef BLANKO_GENERATION_IMAGES_TIFF_DECODER_H_
#define BLANKO_GENERATION_IMAGES_TIFF_DECODER_H_

#include <cstdio>
#include <memory>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// Reads the header. Errors: libtiff's message, also for a layout that its
// RGBA reader does not handle.
base::Result<std::unique_ptr<PictureDecoder>> open_tiff(std::FILE* file);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_TIFF_DECODER_H_
