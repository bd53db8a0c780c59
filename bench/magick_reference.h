// The reference that fitted pictures are compared with: the same fitting done
// entirely in ImageMagick from a full-size decode (auto-orient, flatten onto
// white, Lanczos to the exact size, centre on a white canvas, JPEG quality
// 85), as the application did before it decoded JPEG and PNG itself.
//
// Thread-safe after the library's set-up. Errors: the library's message.
#ifndef BLANKO_BENCH_MAGICK_REFERENCE_H_
#define BLANKO_BENCH_MAGICK_REFERENCE_H_

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace bench {

base::Result<std::string> magick_reference_fit(const std::filesystem::path& path, int64_t cx, int64_t cy);

}  // namespace bench

#endif  // BLANKO_BENCH_MAGICK_REFERENCE_H_
