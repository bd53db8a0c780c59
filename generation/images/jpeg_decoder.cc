#include "generation/images/jpeg_decoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <string>
#include <string_view>
#include <vector>

#include "generation/images/exif_orientation.h"

namespace image_placeholders {
namespace {

// libjpeg reports a fatal error by calling error_exit; it jumps back to the
// setjmp of the call that failed, with the message kept.
struct ErrorManager {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg's own memory for one picture. Only a progressive file needs much:
// all its coefficients are kept until the last scan.
constexpr long kMaxDecoderMemory = 256L << 20;

void error_exit(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (info->err->msg_code == JERR_NO_BACKING_STORE) {
    // libjpeg asks for a temporary file when the cap is reached.
    std::snprintf(errors->message, sizeof errors->message, "%s",
                  "прогрессивный JPEG такого размера не помещается в отведённую память");
  } else {
    info->err->format_message(info, errors->message);
  }
  std::longjmp(errors->jump, 1);
}

void output_message(j_common_ptr) {}  // warnings are not printed

class JpegDecoder final : public PictureDecoder {
 public:
  explicit JpegDecoder(std::FILE* file) {
    info_.err = jpeg_std_error(&errors_.mgr);
    errors_.mgr.error_exit = error_exit;
    errors_.mgr.output_message = output_message;
    jpeg_create_decompress(&info_);
    info_.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_stdio_src(&info_, file);
  }
  ~JpegDecoder() override { jpeg_destroy_decompress(&info_); }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  base::Status read_header() {
    if (setjmp(errors_.jump)) return base::Error(errors_.message);
    jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info_, TRUE);
    for (jpeg_saved_marker_ptr m = info_.marker_list; m != nullptr; m = m->next) {
      const std::string_view data(reinterpret_cast<const char*>(m->data), m->data_length);
      if (m->marker == JPEG_APP0 + 1 && data.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
        orientation_ = exif_orientation(data);
        break;
      }
    }
    return {};
  }

  uint32_t width() const override { return info_.image_width; }
  uint32_t height() const override { return info_.image_height; }
  int orientation() const override { return orientation_; }

  base::Result<RowSize> start(RowSize at_least) override {
    if (setjmp(errors_.jump)) return base::Error(errors_.message);
    cmyk_ = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    info_.out_color_space = cmyk_ ? JCS_CMYK : JCS_RGB;
    info_.scale_num = 1;
    info_.scale_denom = 1;
    for (unsigned denom : {8u, 4u, 2u}) {
      // libjpeg rounds a scaled size up.
      if ((info_.image_width + denom - 1) / denom >= at_least.width &&
          (info_.image_height + denom - 1) / denom >= at_least.height) {
        info_.scale_denom = denom;
        break;
      }
    }
    jpeg_start_decompress(&info_);
    if (cmyk_) cmyk_row_.resize(size_t{info_.output_width} * 4);
    return RowSize{info_.output_width, info_.output_height};
  }

  base::Status read_row(uint8_t* rgb) override {
    if (!read_scanline(cmyk_ ? cmyk_row_.data() : rgb)) return base::Error(errors_.message);
    if (cmyk_) {
      const uint8_t* p = cmyk_row_.data();
      for (uint32_t x = 0; x < info_.output_width; ++x, p += 4, rgb += 3) {
        rgb[0] = static_cast<uint8_t>((p[0] * p[3] + 127) / 255);
        rgb[1] = static_cast<uint8_t>((p[1] * p[3] + 127) / 255);
        rgb[2] = static_cast<uint8_t>((p[2] * p[3] + 127) / 255);
      }
    }
    return {};
  }

 private:
  // False with the message kept when libjpeg failed.
  bool read_scanline(JSAMPROW row) {
    if (setjmp(errors_.jump)) return false;
    jpeg_read_scanlines(&info_, &row, 1);
    return true;
  }

  jpeg_decompress_struct info_{};
  ErrorManager errors_{};
  int orientation_ = 1;
  bool cmyk_ = false;
  std::vector<JSAMPLE> cmyk_row_;
};

}  // namespace

base::Result<std::unique_ptr<PictureDecoder>> open_jpeg(std::FILE* file) {
  auto decoder = std::make_unique<JpegDecoder>(file);
  if (auto st = decoder->read_header(); !st.ok()) return base::Error(st.error());
  return std::unique_ptr<PictureDecoder>(std::move(decoder));
}

}  // namespace image_placeholders
