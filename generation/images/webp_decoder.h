// Decodes a WebP file with libwebp, reduced while decoding: start() asks
// libwebp to scale down as it decodes by averaging k × k pixels, the largest
// whole k that leaves at least three times the size asked for (the final
// Lanczos3 pass then filters out what the averaging lets alias), or more
// where the decoded rows, held whole, would pass 16 megapixels.
//
// Alpha is blended onto white. The orientation is read from the EXIF chunk
// of an extended file. A lossless file is decoded whole inside libwebp (4
// bytes a pixel), so one of more than kMaxLosslessWebpPixels is refused; an
// animated file is refused as a format without a decoder here. Errors are
// short Russian texts.
//
// Not thread-safe: one decoder serves one file.
#ifndef BLANKO_GENERATION_IMAGES_WEBP_DECODER_H_
#define BLANKO_GENERATION_IMAGES_WEBP_DECODER_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/result.h"
#include "generation/images/picture_decoder.h"

namespace image_placeholders {

// The largest lossless picture: 160 MB inside libwebp.
inline constexpr uint64_t kMaxLosslessWebpPixels = 40'000'000;

// Reads the header of the WebP file `bytes`.
base::Result<std::unique_ptr<PictureDecoder>> open_webp(std::string bytes);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_WEBP_DECODER_H_
