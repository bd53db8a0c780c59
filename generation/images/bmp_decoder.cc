#include "generation/images/bmp_decoder.h"

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace image_placeholders {
namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

uint32_t le16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// One channel taken out of a packed pixel by its mask and widened to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (m != 0) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }
  uint8_t get(uint32_t pixel) const {
    if (max == 0) return 255;
    return static_cast<uint8_t>((uint64_t{(pixel & mask) >> shift} * 255 + max / 2) / max);
  }
};

class BmpDecoder final : public PictureDecoder {
 public:
  explicit BmpDecoder(std::FILE* file) : file_(file) {}

  base::Status read_header(bool& unsupported) {
    uint8_t head[14 + 124] = {};
    const size_t got = std::fread(head, 1, sizeof head, file_);
    if (got < 14 + 40 || head[0] != 'B' || head[1] != 'M') {
      unsupported = got >= 14 + 16 && head[0] == 'B' && head[1] == 'M';  // a short OS/2 header
      return base::Error("не удалось прочитать заголовок BMP");
    }
    const uint32_t offset = le32(head + 10);
    const uint32_t header_size = le32(head + 14);
    const auto raw_width = static_cast<int32_t>(le32(head + 18));
    const auto raw_height = static_cast<int32_t>(le32(head + 22));
    bits_ = le16(head + 28);
    const uint32_t compression = le32(head + 30);
    uint32_t colours = le32(head + 46);
    if (header_size < 40 || header_size > 124 || got < 14 + header_size ||
        (compression != kRgb && compression != kBitFields)) {
      unsupported = true;
      return base::Error("этот вид BMP не читается построчно");
    }
    if (raw_width <= 0 || raw_height == 0 || raw_height == INT32_MIN) return base::Error("неверный размер BMP");
    width_ = static_cast<uint32_t>(raw_width);
    top_down_ = raw_height < 0;
    height_ = static_cast<uint32_t>(top_down_ ? -raw_height : raw_height);
    stride_ = (uint64_t{bits_} * width_ + 31) / 32 * 4;
    offset_ = offset;

    if (bits_ == 1 || bits_ == 4 || bits_ == 8) {
      if (compression != kRgb) {
        unsupported = true;
        return base::Error("этот вид BMP не читается построчно");
      }
      if (colours == 0 || colours > (1u << bits_)) colours = 1u << bits_;
      std::vector<uint8_t> table(size_t{colours} * 4);
      if (std::fseek(file_, 14 + static_cast<long>(header_size), SEEK_SET) != 0 ||
          std::fread(table.data(), 1, table.size(), file_) != table.size()) {
        return base::Error("не удалось прочитать палитру BMP");
      }
      palette_.fill({0, 0, 0});
      for (uint32_t i = 0; i < colours; ++i) palette_[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i]};
    } else if (bits_ == 16 || bits_ == 32) {
      uint32_t r = bits_ == 16 ? 0x7C00 : 0x00FF0000;
      uint32_t g = bits_ == 16 ? 0x03E0 : 0x0000FF00;
      uint32_t b = bits_ == 16 ? 0x001F : 0x000000FF;
      uint32_t a = 0;
      if (compression == kBitFields) {
        uint8_t masks[12];
        const uint8_t* m = head + 54;  // inside a longer header, or just after a 40-byte one
        if (header_size == 40) {
          if (std::fseek(file_, 54, SEEK_SET) != 0 || std::fread(masks, 1, sizeof masks, file_) != sizeof masks) {
            return base::Error("не удалось прочитать маски BMP");
          }
          m = masks;
        }
        r = le32(m);
        g = le32(m + 4);
        b = le32(m + 8);
      }
      if (header_size >= 56 && bits_ == 32) a = le32(head + 66);
      red_ = Channel(r);
      green_ = Channel(g);
      blue_ = Channel(b);
      alpha_ = Channel(a);
    } else if (bits_ != 24 || compression != kRgb) {
      unsupported = true;
      return base::Error("этот вид BMP не читается построчно");
    }
    return {};
  }

  uint32_t width() const override { return width_; }
  uint32_t height() const override { return height_; }
  int orientation() const override { return 1; }

  base::Result<RowSize> start(RowSize) override {
    stored_.resize(stride_);
    return RowSize{width_, height_};
  }

  base::Status read_row(uint8_t* rgb) override {
    const uint64_t stored_row = top_down_ ? row_ : height_ - 1 - row_;
    ++row_;
    const uint64_t at = offset_ + stored_row * stride_;
    if (at > static_cast<uint64_t>(LONG_MAX) || std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(stored_.data(), 1, stored_.size(), file_) != stored_.size()) {
      return base::Error("файл BMP обрывается раньше изображения");
    }
    const uint8_t* p = stored_.data();
    for (uint32_t x = 0; x < width_; ++x, rgb += 3) {
      switch (bits_) {
        case 1:
        case 4:
        case 8: {
          const uint32_t per_byte = 8 / bits_;
          const uint32_t shift = 8 - bits_ * (x % per_byte + 1);
          const uint32_t index = (p[x / per_byte] >> shift) & ((1u << bits_) - 1);
          rgb[0] = palette_[index][0];
          rgb[1] = palette_[index][1];
          rgb[2] = palette_[index][2];
          break;
        }
        case 24:
          rgb[0] = p[3 * x + 2];
          rgb[1] = p[3 * x + 1];
          rgb[2] = p[3 * x];
          break;
        default: {
          const uint32_t pixel = bits_ == 16 ? le16(p + 2 * x) : le32(p + 4 * x);
          rgb[0] = red_.get(pixel);
          rgb[1] = green_.get(pixel);
          rgb[2] = blue_.get(pixel);
          if (alpha_.max != 0) {
            const uint32_t a = alpha_.get(pixel);
            const uint32_t white = 255 * (255 - a) + 127;
            for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>((rgb[c] * a + white) / 255);
          }
        }
      }
    }
    return {};
  }

 private:
  std::FILE* file_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t bits_ = 0;
  bool top_down_ = false;
  uint64_t stride_ = 0;
  uint64_t offset_ = 0;
  std::array<std::array<uint8_t, 3>, 256> palette_{};
  Channel red_, green_, blue_, alpha_;
  std::vector<uint8_t> stored_;
  uint32_t row_ = 0;
};

}  // namespace

base::Result<std::unique_ptr<PictureDecoder>> open_bmp(std::FILE* file, bool& unsupported) {
  unsupported = false;
  auto decoder = std::make_unique<BmpDecoder>(file);
  if (auto st = decoder->read_header(unsupported); !st.ok()) return base::Error(st.error());
  return std::unique_ptr<PictureDecoder>(std::move(decoder));
}

}  // namespace image_placeholders
