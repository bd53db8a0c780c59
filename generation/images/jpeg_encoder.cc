/*
 * Compresses RGB rows into a JPEG held in memory and turns libjpeg's fatal errors into returned
 * ones. encode_jpeg owns the Encoder and installs the error hooks, then run drives the compressor
 * row by row. A failure travels from error_exit by longjmp back into run, and the text left in the
 * Encoder becomes the error.
 */
#include "generation/images/jpeg_encoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace image_placeholders {
namespace {

struct ErrorManager {
  // Must stay the first member: error_exit gets a pointer to mgr and casts it back to the whole
  // struct.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void error_exit(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void output_message(j_common_ptr) {}

// The encoder's state and its memory destination, released however the
// encoding ends.
struct Encoder {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;  // NOLINT: libjpeg's type
  ~Encoder() {
    jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

// Runs the encoder; false with the message kept when libjpeg failed.
bool run(Encoder& e, const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height, int quality) {
  // longjmp runs no destructors, so everything that needs releasing lives in the caller's Encoder.
  if (setjmp(e.errors.jump)) return false;
  jpeg_mem_dest(&e.info, &e.buffer, &e.size);
  e.info.image_width = width;
  e.info.image_height = height;
  e.info.input_components = 3;
  e.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e.info);
  jpeg_set_quality(&e.info, quality, TRUE);
  e.info.optimize_coding = FALSE;
  jpeg_start_compress(&e.info, TRUE);
  while (e.info.next_scanline < height) {
    // The offset is widened before multiplying: 40000 × 40000 × 3 is 4.8 billion, past 32 bits.
    auto row = const_cast<JSAMPROW>(&rgb[size_t{e.info.next_scanline} * width * 3]);
    jpeg_write_scanlines(&e.info, &row, 1);
  }
  jpeg_finish_compress(&e.info);
  return true;
}

}  // namespace

base::Result<std::string> encode_jpeg(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height,
                                      int quality) {
  Encoder e;
  e.info.err = jpeg_std_error(&e.errors.mgr);
  e.errors.mgr.error_exit = error_exit;
  e.errors.mgr.output_message = output_message;
  jpeg_create_compress(&e.info);
  if (!run(e, rgb, width, height, quality)) return base::Error(e.errors.message);
  return std::string(reinterpret_cast<const char*>(e.buffer), e.size);
}

}  // namespace image_placeholders
