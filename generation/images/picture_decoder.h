// One picture file being decoded row by row into 8-bit RGB over white.
//
// A decoder is made on an open file whose header it has already read:
// width(), height() and orientation() describe the stored picture. start()
// begins decoding, at a reduced size where the format can decode one cheaply
// and it still covers the size asked for; read_row() then gives the rows top
// to bottom, transparent areas already blended onto white.
//
// Errors carry the decoding library's own message; the caller adds the lead.
// Not thread-safe: one decoder serves one file.
#ifndef BLANKO_GENERATION_IMAGES_PICTURE_DECODER_H_
#define BLANKO_GENERATION_IMAGES_PICTURE_DECODER_H_

#include <cstdint>

#include "base/result.h"

namespace image_placeholders {

struct RowSize {
  uint32_t width;
  uint32_t height;
};

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;

  // The stored picture, before orientation.
  virtual uint32_t width() const = 0;
  virtual uint32_t height() const = 0;
  // How the rows, as they come, must be turned to show the picture upright,
  // numbered as EXIF does (1 to 8): the file's own orientation, or 4 for a
  // format whose rows can only be read bottom-up; 1 when there is nothing to
  // turn.
  virtual int orientation() const = 0;

  // Begins decoding; the rows will be at least `at_least` (in stored
  // orientation) wherever the picture is, and never larger than the picture.
  // Returns the size the rows come at.
  virtual base::Result<RowSize> start(RowSize at_least) = 0;

  // The next row: width × 3 bytes of 8-bit RGB into `rgb`.
  // REQUIRES: start() succeeded; called at most height times.
  virtual base::Status read_row(uint8_t* rgb) = 0;
};

// Blends one row of 8-bit RGBA onto white, writing 8-bit RGB in place.
void rgba_over_white(uint8_t* pixels, uint32_t width);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_PICTURE_DECODER_H_
