#include "generation/images/tiff_decoder.h"

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

namespace image_placeholders {
namespace {

// Bands of rows are read this many bytes of RGBA at most, unless one strip
// or tile row is larger.
constexpr size_t kBandBytes = size_t{16} << 20;

int keep_error(TIFF*, void* user_data, const char* module, const char* format, va_list args) {
  auto* kept = static_cast<std::string*>(user_data);
  if (!kept->empty()) return 1;  // the first error is the cause
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  *kept = module != nullptr && *module != '\0' ? std::string(module) + ": " + text : std::string(text);
  return 1;
}

int ignore_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

class TiffDecoder final : public PictureDecoder {
 public:
  TiffDecoder() = default;
  ~TiffDecoder() override {
    if (begun_) TIFFRGBAImageEnd(&image_);
    if (tif_ != nullptr) TIFFClose(tif_);
  }
  TiffDecoder(const TiffDecoder&) = delete;
  TiffDecoder& operator=(const TiffDecoder&) = delete;

  base::Status open(std::FILE* file) {
    const int fd = ::dup(fileno(file));
    if (fd < 0) return base::Error("dup failed");
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, keep_error, &message_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignore_warning, nullptr);
    tif_ = TIFFFdOpenExt(fd, "picture", "rm", options);
    TIFFOpenOptionsFree(options);
    if (tif_ == nullptr) {
      ::close(fd);
      return base::Error(message_.empty() ? "not a TIFF file" : message_);
    }
    char why[1024] = "";
    if (TIFFRGBAImageOK(tif_, why) == 0 || TIFFRGBAImageBegin(&image_, tif_, 0, why) == 0) return base::Error(why);
    begun_ = true;
    TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width_);
    TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height_);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orientation);
    orientation_ = orientation >= 1 && orientation <= 8 ? orientation : 1;
    return {};
  }

  uint32_t width() const override { return width_; }
  uint32_t height() const override { return height_; }
  int orientation() const override { return orientation_; }

  base::Result<RowSize> start(RowSize) override {
    image_.req_orientation = image_.orientation;  // rows as stored; turned later
    uint32_t unit = 1;  // rows that libtiff decodes together
    if (TIFFIsTiled(tif_)) {
      TIFFGetField(tif_, TIFFTAG_TILELENGTH, &unit);
    } else {
      TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &unit);
    }
    unit = std::clamp<uint32_t>(unit, 1, height_);
    const size_t row_bytes = size_t{width_} * 4;
    const uint32_t units = std::max<uint32_t>(1, static_cast<uint32_t>(kBandBytes / row_bytes / unit));
    band_rows_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{units} * unit, height_));
    band_.resize(size_t{band_rows_} * width_);
    return RowSize{width_, height_};
  }

  base::Status read_row(uint8_t* rgb) override {
    if (row_ >= band_start_ + band_filled_) {
      band_start_ = row_;
      band_filled_ = std::min(band_rows_, height_ - row_);
      image_.row_offset = static_cast<int>(band_start_);
      if (TIFFRGBAImageGet(&image_, band_.data(), width_, band_filled_) == 0) {
        return base::Error(message_.empty() ? "cannot read the pixels" : message_);
      }
    }
    const uint32_t* p = &band_[size_t{row_ - band_start_} * width_];
    for (uint32_t x = 0; x < width_; ++x, rgb += 3) {
      const uint32_t white = 255 - TIFFGetA(p[x]);  // colours come premultiplied by alpha
      rgb[0] = static_cast<uint8_t>(TIFFGetR(p[x]) + white);
      rgb[1] = static_cast<uint8_t>(TIFFGetG(p[x]) + white);
      rgb[2] = static_cast<uint8_t>(TIFFGetB(p[x]) + white);
    }
    ++row_;
    return {};
  }

 private:
  TIFF* tif_ = nullptr;
  TIFFRGBAImage image_{};
  bool begun_ = false;
  std::string message_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  int orientation_ = 1;
  std::vector<uint32_t> band_;
  uint32_t band_rows_ = 0;
  uint32_t band_start_ = 0;
  uint32_t band_filled_ = 0;
  uint32_t row_ = 0;
};

}  // namespace

base::Result<std::unique_ptr<PictureDecoder>> open_tiff(std::FILE* file) {
  auto decoder = std::make_unique<TiffDecoder>();
  if (auto st = decoder->open(file); !st.ok()) return base::Error(st.error());
  return std::unique_ptr<PictureDecoder>(std::move(decoder));
}

}  // namespace image_placeholders
