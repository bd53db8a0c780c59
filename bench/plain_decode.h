// The floor that picture fitting is measured against: one full decode of a
// file with plain libjpeg-turbo (to 8-bit RGB) or plain libpng (to 8-bit
// RGB or RGBA), every row kept in memory, as any program would do first.
// The pixel buffer is the caller's and is reused from one decode to the next,
// so repeated runs time the decoding, not the fetching of fresh pages.
//
// Thread-safe with a buffer per thread. Errors: the library's message.
#ifndef BLANKO_BENCH_PLAIN_DECODE_H_
#define BLANKO_BENCH_PLAIN_DECODE_H_

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/result.h"

namespace bench {

// Returns the number of pixels decoded.
base::Result<uint64_t> plain_jpeg_decode(const std::filesystem::path& path, std::vector<uint8_t>& pixels);
base::Result<uint64_t> plain_png_decode(const std::filesystem::path& path, std::vector<uint8_t>& pixels);

}  // namespace bench

#endif  // BLANKO_BENCH_PLAIN_DECODE_H_
