// The picture-fitting benchmark: a 12-megapixel JPEG photo and a
// 12-megapixel PNG with alpha, each fitted to a 3 : 4 frame, with the median
// milliseconds per picture and the peak memory.
//
// Not thread-safe. Errors: a text for the command line.
#ifndef BLANKO_BENCH_PICTURE_BENCH_H_
#define BLANKO_BENCH_PICTURE_BENCH_H_

#include "base/result.h"

namespace bench {

base::Status picture_cases(bool quick);

}  // namespace bench

#endif  // BLANKO_BENCH_PICTURE_BENCH_H_
