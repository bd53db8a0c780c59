// The picture-fitting benchmark: photos fitted to a 3 : 4 frame, each with
// the median milliseconds per picture and the peak memory, beside one full
// decode of the same file with plain libjpeg-turbo or libpng measured in the
// same run, and the ratio of the two. The 12-megapixel cases also give the
// SSIM of the result against the all-ImageMagick reference fitting. A zone
// plate fitted from a JPEG and a WebP gives the SSIM against one plain
// Lanczos3 pass (what shrinking while decoding lets alias). Shapes that once
// cost too much time or memory follow, each with its time, peak memory and
// outcome. Without --quick, camera-sized photos up to 100 megapixels and the
// larger shapes follow.
//
// Not thread-safe. Errors: a text for the command line.
#ifndef BLANKO_BENCH_PICTURE_BENCH_H_
#define BLANKO_BENCH_PICTURE_BENCH_H_

#include "base/result.h"

namespace bench {

base::Status picture_cases(bool quick);

}  // namespace bench

#endif  // BLANKO_BENCH_PICTURE_BENCH_H_
