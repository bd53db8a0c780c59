// Pictures of the shapes that once cost the picture fitting too much time or
// memory, written at run time for the picture benchmark: progressive JPEGs
// (with scans repeated, with a frame that claims more than the file holds,
// camera-sized without chroma subsampling), TIFFs (one strip, one strip that
// claims 100 megapixels, floating point), an interlaced PNG, a run-length
// BMP and a zone plate.
//
// Rows are made one at a time, so writing a 50-megapixel picture takes
// little memory (a progressive JPEG excepted: libjpeg keeps its
// coefficients while it encodes). Not thread-safe. Errors: a text for the
// command line.
#ifndef BLANKO_BENCH_PICTURE_SHAPES_H_
#define BLANKO_BENCH_PICTURE_SHAPES_H_

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/result.h"

namespace bench {

// A JPEG of a textured photo: grey (1 component) or YCbCr without
// subsampling (3); progressive or baseline. With `scans`, the photo is flat
// (each scan then takes few bytes) and the last scan is repeated until the
// file has that many.
base::Status write_jpeg(const std::filesystem::path& path, uint32_t width, uint32_t height, int components,
                        bool progressive, int scans = 0);

// A small progressive JPEG whose frame says `width` × `height`.
base::Status write_claiming_jpeg(const std::filesystem::path& path, uint32_t width, uint32_t height);

enum class TiffKind {
  kPhotoLzwOneStrip,  // 8-bit RGB photo, LZW, one strip
  kClaimingDeflate,   // grey, one Deflate strip of 16 bytes
  kFloatGrey,         // 32-bit floating-point grey, Deflate, strips of 16 rows
};
base::Status write_tiff(const std::filesystem::path& path, uint32_t width, uint32_t height, TiffKind kind);

// An interlaced 8-bit RGB PNG of a textured photo.
base::Status write_interlaced_png(const std::filesystem::path& path, uint32_t width, uint32_t height);

// An 8-bit run-length BMP of coloured stripes.
base::Status write_rle_bmp(const std::filesystem::path& path, uint32_t width, uint32_t height);

// A grey zone plate, cos(π r² / n) about the centre, its frequency reaching
// the Nyquist limit at the nearest edge: every frequency a shrink can alias.
std::vector<uint8_t> zone_plate_rgb(uint32_t width, uint32_t height);

}  // namespace bench

#endif  // BLANKO_BENCH_PICTURE_SHAPES_H_
