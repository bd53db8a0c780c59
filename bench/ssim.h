// The structural similarity (SSIM) of two JPEG pictures of the same size, on
// their luma: the mean over 8 × 8 windows taken every 4 pixels. 1 means the
// same picture.
//
// Thread-safe. Errors: libjpeg's message, or a text when the sizes differ.
#ifndef BLANKO_BENCH_SSIM_H_
#define BLANKO_BENCH_SSIM_H_

#include <string>

#include "base/result.h"

namespace bench {

base::Result<double> jpeg_ssim(const std::string& a, const std::string& b);

}  // namespace bench

#endif  // BLANKO_BENCH_SSIM_H_
