#include "generation/images/png_decoder.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "generation/images/exif_orientation.h"

namespace image_placeholders {
namespace {

constexpr const char* kTruncated = "файл повреждён: он обрывается раньше конца изображения";

// The most that Deflate expands: 258 bytes from two bits.
constexpr uint64_t kMaxDeflateExpansion = 1032;

// libpng's failure in a few Russian words.
std::string russian_message(std::string_view message) {
  if (message.find("Not a PNG file") != std::string_view::npos || message.find("PNG signature") != std::string_view::npos) {
    return "это не файл PNG";
  }
  for (std::string_view sign : {"Read Error", "Not enough image data", "unexpected end"}) {
    if (message.find(sign) != std::string_view::npos) return kTruncated;
  }
  if (message.find("memory") != std::string_view::npos) return "не хватает памяти";
  return "файл PNG повреждён";
}

// libpng reports a fatal error through this handler, which keeps the message
// and jumps back to the setjmp of the call that failed.
void error_handler(png_structp png, png_const_charp message) {
  auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
  kept->assign(russian_message(message != nullptr ? message : ""));
  png_longjmp(png, 1);
}

void warning_handler(png_structp, png_const_charp) {}  // damage worked around is not reported

class PngDecoder final : public PictureDecoder {
 public:
  explicit PngDecoder(std::FILE* file) : file_(file) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message_, error_handler, warning_handler);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (info_ != nullptr) png_init_io(png_, file);
  }
  ~PngDecoder() override { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  base::Status read_header() {
    if (info_ == nullptr) return base::Error("недостаточно памяти");
    if (setjmp(png_jmpbuf(png_))) return base::Error(message_);
    png_read_info(png_, info_);
    width_ = png_get_image_width(png_, info_);
    height_ = png_get_image_height(png_, info_);
    interlaced_ = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
    stored_row_bytes_ = png_get_rowbytes(png_, info_);
    png_uint_32 exif_size = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png_, info_, &exif_size, &exif) != 0 && exif != nullptr) {
      orientation_ = exif_orientation(std::string_view(reinterpret_cast<const char*>(exif), exif_size));
    }
    return {};
  }

  uint32_t width() const override { return width_; }
  uint32_t height() const override { return height_; }
  int orientation() const override { return orientation_; }

  base::Result<RowSize> start(RowSize) override {
    // The filtered rows, a byte each more than the stored rows, must fit in
    // what the file's compressed data can expand to.
    struct stat st {};
    if (::fstat(fileno(file_), &st) == 0 &&
        static_cast<uint64_t>(st.st_size) * kMaxDeflateExpansion < (uint64_t{stored_row_bytes_} + 1) * height_) {
      return base::Error("файл повреждён: его данных меньше, чем нужно для изображения");
    }
    if (interlaced_ && uint64_t{width_} * height_ > kMaxInterlacedPngPixels) {
      return base::Error("чересстрочный PNG больше " + std::to_string(kMaxInterlacedPngPixels / 1'000'000) +
                         " мегапикселей не поддерживается: его пришлось бы держать в памяти целиком");
    }
    if (setjmp(png_jmpbuf(png_))) return base::Error(message_);
    const int colour = png_get_color_type(png_, info_);
    png_set_expand(png_);  // palette to RGB, low bit depths to 8, tRNS to alpha
    png_set_scale_16(png_);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png_);
    png_read_update_info(png_, info_);
    channels_ = png_get_channels(png_, info_);
    if (channels_ != 3 && channels_ != 4) return base::Error("неожиданное число каналов");
    row_.resize(png_get_rowbytes(png_, info_));
    if (interlaced_ && !read_passes()) return base::Error(message_);
    return RowSize{width_, height_};
  }

  base::Status read_row(uint8_t* rgb) override {
    if (interlaced_) {
      std::copy_n(&image_[size_t{next_row_++} * width_ * 3], size_t{width_} * 3, rgb);
      return {};
    }
    if (setjmp(png_jmpbuf(png_))) return base::Error(message_);
    png_read_row(png_, row_.data(), nullptr);
    if (channels_ == 4) rgba_over_white(row_.data(), width_);
    std::copy_n(row_.data(), size_t{width_} * 3, rgb);
    return {};
  }

 private:
  // An interlaced file spreads every row over seven passes, so its picture
  // is assembled whole, as blended RGB, before the first row is given out.
  // False with the message kept when libpng failed.
  bool read_passes() {
    image_.assign(size_t{width_} * height_ * 3, 255);
    if (setjmp(png_jmpbuf(png_))) return false;
    for (int pass = 0; pass < 7; ++pass) {
      const uint32_t columns = PNG_PASS_COLS(width_, pass);
      const uint32_t rows = PNG_PASS_ROWS(height_, pass);
      if (columns == 0 || rows == 0) continue;  // libpng skips an empty pass
      for (uint32_t r = 0; r < rows; ++r) {
        png_read_row(png_, row_.data(), nullptr);
        if (channels_ == 4) rgba_over_white(row_.data(), columns);
        const size_t y = PNG_ROW_FROM_PASS_ROW(r, pass);
        for (uint32_t c = 0; c < columns; ++c) {
          const size_t x = PNG_COL_FROM_PASS_COL(c, pass);
          std::copy_n(&row_[size_t{c} * 3], 3, &image_[(y * width_ + x) * 3]);
        }
      }
    }
    return true;
  }

  std::FILE* file_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::string message_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  int orientation_ = 1;
  int channels_ = 3;
  bool interlaced_ = false;
  size_t stored_row_bytes_ = 0;
  std::vector<png_byte> row_;
  std::vector<uint8_t> image_;  // an interlaced picture, whole
  uint32_t next_row_ = 0;
};

}  // namespace

base::Result<std::unique_ptr<PictureDecoder>> open_png(std::FILE* file) {
  auto decoder = std::make_unique<PngDecoder>(file);
  if (auto st = decoder->read_header(); !st.ok()) return base::Error(st.error());
  return std::unique_ptr<PictureDecoder>(std::move(decoder));
}

}  // namespace image_placeholders
