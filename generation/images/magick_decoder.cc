/*
 * Wraps one ImageMagick image as a row-by-row picture source. open_with_magick sets the library up
 * and pings the header for size and orientation, start() decodes the whole picture, and read_row()
 * then hands out its rows from top to bottom. The size found by the ping is the contract for the
 * rest: start() refuses a picture that decodes to another size.
 */
#include "generation/images/magick_decoder.h"

#include <Magick++.h>

#include <mutex>
#include <utility>

namespace image_placeholders {
namespace {

// The library's set-up, once per process: its limits keep a hostile file
// from taking more than a bounded share of memory, and any disk.
void initialise_magick() {
  static std::once_flag once;
  // The limits are process-wide, so they apply to other users of the library in this process too.
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::memory(uint64_t{1} << 30);
    Magick::ResourceLimits::map(uint64_t{1} << 30);
    Magick::ResourceLimits::disk(0);
    Magick::ResourceLimits::area(uint64_t{100'000'000});
    Magick::ResourceLimits::width(65535);
    Magick::ResourceLimits::height(65535);
    Magick::ResourceLimits::listLength(64);
  });
}

uint8_t to_byte(MagickCore::Quantum q) { return MagickCore::ScaleQuantumToChar(q); }

class MagickDecoder final : public PictureDecoder {
 public:
  MagickDecoder(std::string bytes, const std::string& magick) : blob_(bytes.data(), bytes.size()), magick_(magick) {}

  base::Status ping() {
    Magick::Image probe;
    try {
      probe.quiet(true);
      probe.magick(magick_);
      probe.ping(blob_);
    } catch (const Magick::Warning&) {
      // A warning about the header still leaves a picture to decode.
    } catch (const std::exception& e) {
      return base::Error(e.what());
    }
    try {
      width_ = static_cast<uint32_t>(probe.columns());
      height_ = static_cast<uint32_t>(probe.rows());
      orientation_ = orientation_number(probe.orientation());
    } catch (const std::exception& e) {
      return base::Error(e.what());
    }
    return {};
  }

  uint32_t width() const override { return width_; }
  uint32_t height() const override { return height_; }
  int orientation() const override { return orientation_; }

  // The requested size is ignored and the full size returned, so any reduction is left to the
  // caller.
  base::Result<RowSize> start(RowSize) override {
    try {
      image_.quiet(true);
      image_.magick(magick_);
      image_.read(blob_);
    } catch (const Magick::Warning&) {
      // Damage the decoder worked around: the picture it made is used.
    } catch (const std::exception& e) {
      return base::Error(e.what());
    }
    // The encoded bytes are dropped once decoded, to save memory. A second start() would have
    // nothing to read.
    blob_ = Magick::Blob();
    try {
      // Callers learned width_ and height_ from the ping, and read_row writes width_ × 3 bytes, so
      // a different size cannot be accepted.
      if (image_.columns() != width_ || image_.rows() != height_) return base::Error("размер изображения изменился");
      // Brings other colour spaces to sRGB, so that red, green and blue below mean what the caller
      // expects.
      image_.colorSpace(Magick::sRGBColorspace);
      alpha_ = image_.matte();
    } catch (const std::exception& e) {
      return base::Error(e.what());
    }
    return RowSize{width_, height_};
  }

  base::Status read_row(uint8_t* rgb) override {
    try {
      // Each call moves row_ on by one, even when the row then fails, so a row cannot be asked for
      // again.
      const Magick::PixelPacket* p = image_.getConstPixels(0, row_++, width_, 1);
      if (p == nullptr) return base::Error("нет строки изображения");
      for (uint32_t x = 0; x < width_; ++x, ++p, rgb += 3) {
        rgb[0] = to_byte(p->red);
        rgb[1] = to_byte(p->green);
        rgb[2] = to_byte(p->blue);
        if (alpha_) {
          // The library stores opacity, where 0 is opaque, hence the inversion to alpha.
          const uint32_t a = 255 - to_byte(p->opacity);
          // White's share plus 127 for rounding to nearest. Channel 100 with alpha 100 gives
          // (10000 + 39525 + 127) / 255 = 194.
          const uint32_t white = 255 * (255 - a) + 127;
          for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>((rgb[c] * a + white) / 255);
        }
      }
    } catch (const std::exception& e) {
      return base::Error(e.what());
    }
    return {};
  }

 private:
  static int orientation_number(Magick::OrientationType o) {
    const int n = static_cast<int>(o);  // the library numbers them as EXIF does
    // An undefined or out-of-range orientation counts as 1, upright.
    return n >= 1 && n <= 8 ? n : 1;
  }

  Magick::Blob blob_;
  std::string magick_;
  Magick::Image image_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  int orientation_ = 1;
  bool alpha_ = false;
  ssize_t row_ = 0;
};

}  // namespace

base::Result<std::unique_ptr<PictureDecoder>> open_with_magick(std::string bytes, const std::string& magick) {
  // Comes before the decoder is made, because the decoder holds a library image as a member.
  initialise_magick();
  auto decoder = std::make_unique<MagickDecoder>(std::move(bytes), magick);
  if (auto st = decoder->ping(); !st.ok()) return base::Error(st.error());
  return std::unique_ptr<PictureDecoder>(std::move(decoder));
}

}  // namespace image_placeholders
