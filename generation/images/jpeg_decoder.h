// Decodes a JPEG file with libjpeg-turbo, reduced while decoding: start()
// picks the smallest of libjpeg's M/8 scales whose rows are still at least
// twice the size asked for, so a large photo is never held at full size and
// the final Lanczos3 pass still has a factor of two to filter out what the
// DCT scaling would let alias.
//
// Grey and YCbCr pictures come out as RGB; CMYK and YCCK ones (stored
// inverted, as Adobe writes them) are turned into RGB by multiplying each
// colour by its black. The orientation is read from the EXIF segment.
//
// Hostile and damaged files are bounded:
//  - a file of more than kMaxJpegScans scans, or whose scans would visit
//    each coefficient more than 12 times on average, is refused as soon as
//    the scan that passes the cap begins (each scan walks every block of its
//    components);
//  - a progressive file keeps all its coefficients until the last scan: the
//    memory for them is computed from the header and refused beyond
//    kMaxCoefficientBytes (every subsampling up to 50 megapixels fits), and a
//    file too short to hold one bit per block is refused before anything is
//    allocated;
//  - a file that ends before its picture does is refused as damaged instead
//    of being shown half grey; damage that the decoder works around without
//    losing pixels (stray bytes between segments) is not an error.
// Errors are short Russian texts.
//
// Not thread-safe: one decoder serves one file. The file stays open and
// owned by the caller for the decoder's lifetime.
#ifndef BLANKO_GENERATION_IMAGES_JPEG_DECODER_H_
#define BLANKO_GENERATION_IMAGES_JPEG_DECODER_H_

#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// More scans than any encoder writes (a standard progressive script has ten).
inline constexpr int kMaxJpegScans = 64;
// The coefficients of a progressive file: 50 megapixels without chroma
// subsampling take 286 MiB.
inline constexpr uint64_t kMaxCoefficientBytes = uint64_t{288} << 20;

// Reads the header.
base::Result<std::unique_ptr<PictureDecoder>> open_jpeg(std::FILE* file);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_JPEG_DECODER_H_
