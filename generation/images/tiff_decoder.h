// Decodes the first page of a TIFF or BigTIFF file with libtiff, a bounded
// piece at a time, so the pixels of a large picture are never all held at
// once.
//
// Grey, RGB, palette and CMYK pictures, and YCbCr ones stored as JPEG, are
// read here sample by sample: 1- to 16-bit and 32-bit integers, signed or
// not, and 16-, 32- and 64-bit floating point (0 … 1, or the file's own
// sample range), interleaved or in separate planes. Strips of interleaved
// samples are read one row at a time, whatever their size (a whole picture
// in one compressed strip included); tiles and separate planes a row of
// tiles or strips at a time, refused when that piece alone would take more
// than kMaxTiffPieceBytes. Other photometric kinds (CIE Lab, LogLuv, old
// JPEG, uncompressed YCbCr) go through libtiff's RGBA reader under the same
// bound.
//
// Alpha is blended onto white by its kind: unassociated alpha as
// colour × alpha + white × (1 − alpha); associated (premultiplied) alpha as
// colour + white × (1 − alpha), clamped. An extra sample of unspecified kind
// is not alpha. Rows come in stored order, and the Orientation tag is
// reported, not applied. A file whose strips or tiles are too short to hold
// the picture they claim (uncompressed, PackBits or Deflate) is refused
// before any pixels are read.
//
// Errors are short Russian texts. Not thread-safe: one decoder serves one
// file. The decoder works on its own duplicate of the file's descriptor.
#ifndef BLANKO_GENERATION_IMAGES_TIFF_DECODER_H_
#define BLANKO_GENERATION_IMAGES_TIFF_DECODER_H_

#include <cstddef>
#include <cstdio>
#include <memory>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// The largest row of tiles, of separate strips or of libtiff's RGBA bands
// held at once.
inline constexpr size_t kMaxTiffPieceBytes = size_t{64} << 20;

// Reads the header.
base::Result<std::unique_ptr<PictureDecoder>> open_tiff(std::FILE* file);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_TIFF_DECODER_H_
