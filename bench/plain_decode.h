// The floor that picture fitting is measured against: one full decode of a
// file with plain libjpeg-turbo (to 8-bit RGB) or plain libpng (to 8-bit
// RGB or RGBA), every row kept in memory, as any program would do first.
//
// Thread-safe. Errors: the library's message.
#ifndef BLANKO_BENCH_PLAIN_DECODE_H_
#define BLANKO_BENCH_PLAIN_DECODE_H_

#include <filesystem>

#include "base/result.h"

namespace bench {

// Returns the number of pixels decoded.
base::Result<uint64_t> plain_jpeg_decode(const std::filesystem::path& path);
base::Result<uint64_t> plain_png_decode(const std::filesystem::path& path);

}  // namespace bench

#endif  // BLANKO_BENCH_PLAIN_DECODE_H_
