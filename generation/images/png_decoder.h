// Decodes a PNG file with libpng, one row at a time, so even the largest
// accepted picture passes through a single row of memory. An interlaced file
// is the exception: its rows are spread over seven passes, so its picture is
// assembled whole as 8-bit RGB (3 bytes a pixel) first, and one of more than
// kMaxInterlacedPngPixels is refused. A file too short to hold its rows, even
// at Deflate's greatest expansion, is refused before any row is read.
//
// Every colour type and bit depth comes out as 8-bit RGB: palettes and low
// bit depths are expanded, 16-bit samples scaled, grey copied into the three
// channels, and alpha (an alpha channel or a tRNS chunk) blended onto white.
// The orientation is read from an eXIf chunk placed before the pixels.
// Errors are short Russian texts; a file that ends before its picture does is
// refused as damaged.
//
// Not thread-safe: one decoder serves one file. The file stays open and
// owned by the caller for the decoder's lifetime.
#ifndef BLANKO_GENERATION_IMAGES_PNG_DECODER_H_
#define BLANKO_GENERATION_IMAGES_PNG_DECODER_H_

#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// The largest interlaced picture, held whole as RGB: 192 MB.
inline constexpr uint64_t kMaxInterlacedPngPixels = 64'000'000;

// Reads the header.
base::Result<std::unique_ptr<PictureDecoder>> open_png(std::FILE* file);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_PNG_DECODER_H_
