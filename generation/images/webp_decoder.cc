#include "generation/images/webp_decoder.h"

#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "generation/images/exif_orientation.h"

namespace image_placeholders {
namespace {

// The decoded rows are held whole, 4 bytes a pixel with alpha: 64 MB.
constexpr uint64_t kMaxWebpRowsPixels = 16'000'000;

// libwebp's status in a few Russian words.
const char* status_text(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "не хватает памяти";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "этот вид WebP не поддерживается";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "файл повреждён: он обрывается раньше конца изображения";
    default: return "файл WebP повреждён";
  }
}

// The orientation in the "EXIF" chunk of a RIFF WebP container, 1 without one.
int riff_orientation(std::string_view file) {
  size_t at = 12;  // past "RIFF", the size and "WEBP"
  while (at <= file.size() && file.size() - at >= 8) {
    const std::string_view fourcc = file.substr(at, 4);
    const auto* p = reinterpret_cast<const unsigned char*>(file.data() + at + 4);
    const uint64_t size = uint64_t{p[0]} | uint64_t{p[1]} << 8 | uint64_t{p[2]} << 16 | uint64_t{p[3]} << 24;
    at += 8;
    if (size > file.size() - at) return 1;
    if (fourcc == "EXIF") return exif_orientation(file.substr(at, size));
    at += size + (size & 1);
  }
  return 1;
}

class WebpDecoder final : public PictureDecoder {
 public:
  explicit WebpDecoder(std::string bytes) : bytes_(std::move(bytes)) { WebPInitDecoderConfig(&config_); }
  ~WebpDecoder() override { WebPFreeDecBuffer(&config_.output); }
  WebpDecoder(const WebpDecoder&) = delete;
  WebpDecoder& operator=(const WebpDecoder&) = delete;

  base::Status read_header() {
    const VP8StatusCode status = WebPGetFeatures(data(), bytes_.size(), &config_.input);
    if (status != VP8_STATUS_OK) return base::Error(status_text(status));
    if (config_.input.has_animation != 0) return base::Error("анимированный WebP не поддерживается");
    orientation_ = riff_orientation(bytes_);
    return {};
  }

  uint32_t width() const override { return static_cast<uint32_t>(config_.input.width); }
  uint32_t height() const override { return static_cast<uint32_t>(config_.input.height); }
  int orientation() const override { return orientation_; }

  base::Result<RowSize> start(RowSize at_least) override {
    const uint32_t w = width();
    const uint32_t h = height();
    if (config_.input.format == 2 && uint64_t{w} * h > kMaxLosslessWebpPixels) {
      return base::Error("WebP без потерь больше " + std::to_string(kMaxLosslessWebpPixels / 1'000'000) +
                         " мегапикселей не поддерживается: его пришлось бы держать в памяти целиком");
    }
    // Scaled down by averaging k × k pixels, k whole, to no less than three
    // times the size asked for: the Lanczos3 pass that follows then filters
    // out what the averaging lets alias (a fractional k, or less room, lets
    // more through). A larger k where the rows would otherwise take too much
    // memory.
    uint32_t k = std::min(w / std::max<uint32_t>(3 * at_least.width, 1), h / std::max<uint32_t>(3 * at_least.height, 1));
    k = std::max<uint32_t>(k, 1);
    while (uint64_t{(w + k - 1) / k} * ((h + k - 1) / k) > kMaxWebpRowsPixels) ++k;
    if (k >= 2) {
      config_.options.use_scaling = 1;
      config_.options.scaled_width = static_cast<int>((w + k - 1) / k);
      config_.options.scaled_height = static_cast<int>((h + k - 1) / k);
    }
    alpha_ = config_.input.has_alpha != 0;
    config_.output.colorspace = alpha_ ? MODE_RGBA : MODE_RGB;
    const VP8StatusCode status = WebPDecode(data(), bytes_.size(), &config_);
    std::string().swap(bytes_);
    if (status != VP8_STATUS_OK) return base::Error(status_text(status));
    return RowSize{static_cast<uint32_t>(config_.output.width), static_cast<uint32_t>(config_.output.height)};
  }

  base::Status read_row(uint8_t* rgb) override {
    const WebPRGBABuffer& buffer = config_.output.u.RGBA;
    const uint32_t w = static_cast<uint32_t>(config_.output.width);
    const uint8_t* row = buffer.rgba + size_t{row_++} * static_cast<size_t>(buffer.stride);
    if (!alpha_) {
      std::copy_n(row, size_t{w} * 3, rgb);
      return {};
    }
    row_rgba_.assign(row, row + size_t{w} * 4);
    rgba_over_white(row_rgba_.data(), w);
    std::copy_n(row_rgba_.data(), size_t{w} * 3, rgb);
    return {};
  }

 private:
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes_.data()); }

  std::string bytes_;
  WebPDecoderConfig config_{};
  int orientation_ = 1;
  bool alpha_ = false;
  uint32_t row_ = 0;
  std::vector<uint8_t> row_rgba_;
};

}  // namespace

base::Result<std::unique_ptr<PictureDecoder>> open_webp(std::string bytes) {
  auto decoder = std::make_unique<WebpDecoder>(std::move(bytes));
  if (auto st = decoder->read_header(); !st.ok()) return base::Error(st.error());
  return std::unique_ptr<PictureDecoder>(std::move(decoder));
}

}  // namespace image_placeholders
