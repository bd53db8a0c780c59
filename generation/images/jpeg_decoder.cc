#include "generation/images/jpeg_decoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "generation/images/exif_orientation.h"

namespace image_placeholders {
namespace {

// The memory libjpeg may use beside a progressive file's coefficients.
constexpr uint64_t kDecoderMargin = uint64_t{16} << 20;

// Our own reasons for stopping libjpeg, kept beside its message codes.
enum class Stop { kNone, kTooManyScans };

// How many times the scans may visit each coefficient, on average. A standard
// progressive script visits each about three times; each scan costs a walk
// over the blocks of its components and, in a refining scan, over the
// coefficients of its band.
constexpr uint64_t kMaxVisitsPerCoefficient = 12;

// libjpeg reports a fatal error by calling error_exit; it jumps back to the
// setjmp of the call that failed, with the message kept. The progress
// monitor, called between pieces of work, stops a file of too many scans the
// same way.
struct Manager {
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  std::string message;
  Stop stop = Stop::kNone;
  bool truncated = false;
  int counted_scan = 0;
  uint64_t visits = 0;  // of coefficients by the scans begun so far
  uint64_t max_visits = 0;
};

Manager& manager(j_common_ptr info) { return *static_cast<Manager*>(info->client_data); }

// libjpeg's failures in a few Russian words.
std::string russian_message(int code) {
  switch (code) {
    case JERR_NO_SOI: return "это не файл JPEG";
    case JERR_INPUT_EMPTY: return "файл пуст";
    case JERR_INPUT_EOF: return "файл повреждён: он обрывается раньше конца изображения";
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
      return "прогрессивный JPEG такого размера не помещается в отведённую память";
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      return "изображение слишком велико";
    case JERR_BAD_PRECISION:
    case JERR_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_FRACT_SAMPLE_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
      return "этот вид JPEG не поддерживается";
    default: return "файл JPEG повреждён";
  }
}

void error_exit(j_common_ptr info) {
  Manager& m = manager(info);
  m.message = m.stop == Stop::kTooManyScans ? "в файле слишком много проходов, такой JPEG не читается"
                                            : russian_message(info->err->msg_code);
  std::longjmp(m.jump, 1);
}

// Warnings are not printed; one that says the data ran out marks the file
// as damaged (libjpeg goes on with grey in place of the missing pixels).
void emit_message(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) manager(info).truncated = true;
}

// Called between pieces of work: at the start of each scan, counts it and
// the coefficients it will visit.
void progress_monitor(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  Manager& m = manager(info);
  if (d->input_scan_number == m.counted_scan) return;
  m.counted_scan = d->input_scan_number;
  uint64_t blocks = 0;
  for (int i = 0; i < d->comps_in_scan; ++i) {
    blocks += uint64_t{d->cur_comp_info[i]->width_in_blocks} * d->cur_comp_info[i]->height_in_blocks;
  }
  m.visits += blocks * static_cast<uint64_t>(std::max(d->Se - d->Ss + 1, 1));
  if (d->input_scan_number > kMaxJpegScans || m.visits > m.max_visits) {
    m.stop = Stop::kTooManyScans;
    info->err->error_exit(info);
  }
}

uint64_t file_size(std::FILE* file) {
  struct stat st {};
  return ::fstat(fileno(file), &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

class JpegDecoder final : public PictureDecoder {
 public:
  explicit JpegDecoder(std::FILE* file) : file_(file) {
    info_.err = jpeg_std_error(&m_.errors);
    m_.errors.error_exit = error_exit;
    m_.errors.emit_message = emit_message;
    m_.progress.progress_monitor = progress_monitor;
    jpeg_create_decompress(&info_);
    info_.client_data = &m_;
    info_.progress = &m_.progress;
    jpeg_stdio_src(&info_, file);
  }
  ~JpegDecoder() override { jpeg_destroy_decompress(&info_); }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  base::Status read_header() {
    if (setjmp(m_.jump)) return base::Error(m_.message);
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
    uint64_t blocks = 0;
    uint64_t padded_blocks = 0;
    for (int c = 0; c < info_.num_components; ++c) {
      const jpeg_component_info& comp = info_.comp_info[c];
      blocks += uint64_t{comp.width_in_blocks} * comp.height_in_blocks;
      const uint64_t across = (comp.width_in_blocks + comp.h_samp_factor - 1) / comp.h_samp_factor * comp.h_samp_factor;
      const uint64_t down = (comp.height_in_blocks + comp.v_samp_factor - 1) / comp.v_samp_factor * comp.v_samp_factor;
      padded_blocks += across * down;
    }
    m_.max_visits = blocks * 64 * kMaxVisitsPerCoefficient;
    // A progressive file, or one whose components come in separate scans,
    // keeps every coefficient: 64 of 2 bytes a block of each component.
    if (info_.progressive_mode || info_.comps_in_scan < info_.num_components) {
      const uint64_t coefficient_bytes = padded_blocks * 64 * sizeof(JCOEF);
      if (coefficient_bytes > kMaxCoefficientBytes) {
        return base::Error("прогрессивный JPEG такого размера не помещается в отведённую память");
      }
      // The first scan of each component codes every block in a bit at least.
      if (file_size(file_) < blocks / 8) return base::Error("файл повреждён: он обрывается раньше конца изображения");
      info_.mem->max_memory_to_use = static_cast<long>(coefficient_bytes + kDecoderMargin);
    } else {
      info_.mem->max_memory_to_use = static_cast<long>(kDecoderMargin);
    }
    if (setjmp(m_.jump)) return base::Error(m_.message);
    cmyk_ = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    info_.out_color_space = cmyk_ ? JCS_CMYK : JCS_RGB;
    info_.scale_num = 8;
    info_.scale_denom = 8;
    for (unsigned num = 1; num < 8; ++num) {
      // libjpeg rounds a scaled size up.
      if ((uint64_t{info_.image_width} * num + 7) / 8 >= uint64_t{at_least.width} * 2 &&
          (uint64_t{info_.image_height} * num + 7) / 8 >= uint64_t{at_least.height} * 2) {
        info_.scale_num = num;
        break;
      }
    }
    jpeg_start_decompress(&info_);
    if (m_.truncated) return base::Error("файл повреждён: он обрывается раньше конца изображения");
    if (cmyk_) cmyk_row_.resize(size_t{info_.output_width} * 4);
    return RowSize{info_.output_width, info_.output_height};
  }

  base::Status read_row(uint8_t* rgb) override {
    if (!read_scanline(cmyk_ ? cmyk_row_.data() : rgb)) return base::Error(m_.message);
    if (m_.truncated) return base::Error("файл повреждён: он обрывается раньше конца изображения");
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
    if (setjmp(m_.jump)) return false;
    jpeg_read_scanlines(&info_, &row, 1);
    return true;
  }

  std::FILE* file_;
  jpeg_decompress_struct info_{};
  Manager m_;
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
