/*
 * Decodes a TIFF into RGB rows over white through libtiff, along one of two paths. open() reads
 * the tags and settles the path: choose_samples() accepts the layouts that SampleReader can turn
 * into fractions from 0 to 1, and other pictures go to libtiff's own RGBA reader if it takes them.
 * start() then sizes the buffers, and read_row() serves rows in stored order, tracked by row_,
 * either straight from scanlines or from a band of rows refilled when the last one runs out. The
 * calls must come in that order, since each relies on what the one before it stored.
 */
#include "generation/images/tiff_decoder.h"

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace image_placeholders {
namespace {

// libtiff may allocate no more than this in one piece (a compressed strip is
// read whole).
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t{256} << 20;

constexpr const char* kDamaged = "файл TIFF повреждён";
constexpr const char* kTruncated = "файл повреждён: он обрывается раньше конца изображения";
constexpr const char* kTooShort = "файл повреждён: его данных меньше, чем нужно для изображения";
constexpr const char* kPieceTooLarge = "полосы или плитки файла TIFF слишком велики, чтобы читать их по частям";

// libtiff's first error of a call, kept to choose the reason given.
int keep_error(TIFF*, void* user_data, const char*, const char* format, va_list args) {
  auto* kept = static_cast<std::string*>(user_data);
  // The first message is kept because later ones tend to be consequences of it. Returning 1 tells
  // libtiff the error is dealt with, so its global handler stays silent.
  if (!kept->empty()) return 1;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  *kept = text;
  return 1;
}

int ignore_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff's error about reading the pixels, in Russian: a file that ends too
// soon, or any other damage.
std::string read_failure(const std::string& libtiff_message) {
  // The search is case-sensitive, hence both spellings of "premature".
  for (const char* sign : {"Read error", "Not enough data", "premature", "Premature", "Seek error", "past end"}) {
    if (libtiff_message.find(sign) != std::string::npos) return kTruncated;
  }
  return kDamaged;
}

// How the samples of a picture are laid out and what they mean.
enum class Colour { kGrey, kGreyInverted, kRgb, kPalette, kCmyk };
// Unassociated colours are stored at full strength; associated ones are already multiplied by
// their alpha, so the two blend onto white differently.
enum class Alpha { kNone, kUnassociated, kAssociated };

// One sample to 0 … 1.
class SampleReader {
 public:
  // low and high affect floating-point samples alone; integers are divided by max_, the largest
  // value of their type: 255 for 8 bits, 4095 for 12, 127 for signed 8. An empty range gets scale
  // 1 instead of a division by zero.
  SampleReader(uint16_t format, uint16_t bits, double low, double high)
      : format_(format), bits_(bits), low_(low), scale_(high > low ? 1 / (high - low) : 1) {
    if (format_ == SAMPLEFORMAT_UINT && bits_ < 32) max_ = static_cast<double>((uint64_t{1} << bits_) - 1);
    if (format_ == SAMPLEFORMAT_UINT && bits_ == 32) max_ = 4294967295.0;
    if (format_ == SAMPLEFORMAT_INT) max_ = static_cast<double>((uint64_t{1} << (bits_ - 1)) - 1);
  }

  // raw() and value() rely on these limits: the packed branch of raw() sees at most 15 bits, which
  // span no more than three bytes and so fit its 32-bit window.
  static bool supported(uint16_t format, uint16_t bits) {
    switch (format) {
      case SAMPLEFORMAT_UINT: return (bits >= 1 && bits <= 16) || bits == 32;
      case SAMPLEFORMAT_INT: return bits == 8 || bits == 16 || bits == 32;
      case SAMPLEFORMAT_IEEEFP: return bits == 16 || bits == 32 || bits == 64;
      default: return false;
    }
  }

  // The raw value of sample `index` of a row (counted in samples).
  uint64_t raw(const uint8_t* row, uint64_t index) const {
    // Returns the stored bits without sign or scale, as the palette lookup needs them. libtiff has
    // already put 16-, 32- and 64-bit samples in native byte order; memcpy avoids assuming that
    // the row is aligned.
    switch (bits_) {
      case 8: return row[index];
      case 16: {
        uint16_t v;
        std::memcpy(&v, row + index * 2, 2);
        return v;
      }
      case 32: {
        uint32_t v;
        std::memcpy(&v, row + index * 4, 4);
        return v;
      }
      case 64: {
        uint64_t v;
        std::memcpy(&v, row + index * 8, 8);
        return v;
      }
      default: {
        // Packed, the first sample in the high bits.
        const uint64_t bit = index * bits_;
        // The bytes the sample touches are gathered into one number, then the bits after it are
        // shifted out. For 12-bit sample 1, bit is 12, so bytes 1 and 2 are read, used is 16 and
        // the shift is 16 - 4 - 12 = 0; for sample 0 the shift is 4.
        uint32_t window = 0;
        for (uint64_t b = bit / 8; b <= (bit + bits_ - 1) / 8; ++b) window = window << 8 | row[b];
        const uint64_t used = ((bit + bits_ - 1) / 8 - bit / 8 + 1) * 8;
        const uint64_t shift = used - (bit % 8) - bits_;
        return (window >> shift) & ((1u << bits_) - 1);
      }
    }
  }

  double value(const uint8_t* row, uint64_t index) const {
    const uint64_t r = raw(row, index);
    double v;
    if (format_ == SAMPLEFORMAT_IEEEFP) {
      v = bits_ == 64 ? std::bit_cast<double>(r)
          : bits_ == 32 ? static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(r)))
                        : half(static_cast<uint16_t>(r));
      // NaN has to be caught here: clamp would let it through, and converting it to a byte is
      // undefined. Infinities need no such care, as the clamp below pins them to 0 or 1.
      if (std::isnan(v)) return 0;
      // Maps the range onto 0 to 1: with low -1 and high 3, a sample of 1 becomes 0.5.
      v = (v - low_) * scale_;
    } else if (format_ == SAMPLEFORMAT_INT) {
      // The narrowing casts restore the sign that raw() dropped. Negative samples then end up at 0
      // through the clamp.
      const int64_t s = bits_ == 8 ? static_cast<int8_t>(r) : bits_ == 16 ? static_cast<int16_t>(r) : static_cast<int32_t>(r);
      v = static_cast<double>(s) / max_;
    } else {
      v = static_cast<double>(r) / max_;
    }
    return std::clamp(v, 0.0, 1.0);
  }

 private:
  // Decodes an IEEE half float, for which there is no standard type here. Exponent 0 means zero or
  // a subnormal, 31 means infinity or NaN, and otherwise the implicit leading bit is added as
  // 1024: 0x3C00 has exponent 15 and mantissa 0, giving 1024 × 2^-10 = 1.
  static double half(uint16_t h) {
    const int exponent = (h >> 10) & 0x1F;
    const int mantissa = h & 0x3FF;
    double v;
    if (exponent == 0) {
      v = std::ldexp(mantissa, -24);
    } else if (exponent == 31) {
      v = mantissa != 0 ? NAN : INFINITY;
    } else {
      v = std::ldexp(mantissa + 1024, exponent - 25);
    }
    return (h & 0x8000) != 0 ? -v : v;
  }

  uint16_t format_;
  uint16_t bits_;
  double low_;
  double scale_;
  double max_ = 1;
};

// Adding 0.5 rounds to nearest, so 0.5 becomes 128. The clamp matters for associated alpha, where
// colour plus white can exceed 1.
uint8_t to_byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); }

// Owns the libtiff handle and its duplicate descriptor. libtiff also holds a pointer to message_,
// so the object must stay at one address for as long as the handle is open; deleting the copy
// operations ensures that.
class TiffDecoder final : public PictureDecoder {
 public:
  TiffDecoder() = default;
  ~TiffDecoder() override {
    // The RGBA state was begun on tif_, so it is ended before the handle closes, and the flag
    // keeps the call away from a structure that was never begun.
    if (rgba_begun_) TIFFRGBAImageEnd(&rgba_);
    if (tif_ != nullptr) TIFFClose(tif_);
  }
  TiffDecoder(const TiffDecoder&) = delete;
  TiffDecoder& operator=(const TiffDecoder&) = delete;

  base::Status open(std::FILE* file) {
    // TIFFClose closes the descriptor it was given, so libtiff gets a duplicate and the caller's
    // FILE stays open. The two share a file position, so the caller should not read from its own
    // while decoding.
    const int fd = ::dup(fileno(file));
    if (fd < 0) return base::Error("не удалось открыть файл ещё раз");
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, keep_error, &message_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignore_warning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibtiffAllocation);
    // The "m" turns memory mapping off, so the data comes through ordinary reads. "picture" is
    // just the name libtiff uses in messages.
    tif_ = TIFFFdOpenExt(fd, "picture", "rm", options);
    TIFFOpenOptionsFree(options);
    // After a failed open the duplicate still belongs to this function; after a successful one
    // TIFFClose releases it.
    if (tif_ == nullptr) {
      ::close(fd);
      return base::Error("это не файл TIFF, или его заголовок повреждён");
    }
    if (TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width_) == 0 || TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height_) == 0) {
      return base::Error("в файле TIFF не указан размер изображения");
    }
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orientation);
    // TIFF numbers orientations 1 to 8 just as EXIF does, so the value passes through; anything
    // else counts as upright.
    orientation_ = orientation >= 1 && orientation <= 8 ? orientation : 1;
    // Leaves before the size is used. start() must not follow, because its clamp from 1 to height_
    // is undefined for a height of 0.
    if (width_ == 0 || height_ == 0) return {};  // refused by the caller
    if (choose_samples()) return check_claims();
    // Another photometric kind: libtiff's RGBA reader may know it.
    char why[1024] = "";
    if (TIFFRGBAImageOK(tif_, why) == 0) return base::Error("этот вид TIFF не поддерживается");
    return {};
  }

  uint32_t width() const override { return width_; }
  uint32_t height() const override { return height_; }
  int orientation() const override { return orientation_; }

  // The requested size is ignored: rows come at full size. Interleaved strips need one scanline of
  // memory, while tiles and separate planes need a whole band, because one row of the picture is
  // spread over several pieces.
  base::Result<RowSize> start(RowSize) override {
    if (!samples_) return start_rgba();
    const size_t plane_row = plane_row_bytes();
    if (!TIFFIsTiled(tif_) && !separate_) {
      row_buffer_.resize(static_cast<size_t>(std::max<tmsize_t>(TIFFScanlineSize(tif_), 0)) + 8);
      // convert() reads up to plane_row bytes, so a smaller buffer would be overrun.
      if (row_buffer_.size() < plane_row) return base::Error(kDamaged);
      return RowSize{width_, height_};
    }
    // A row of tiles, or of strips of separate planes, at a time.
    uint32_t unit = 1;
    if (TIFFIsTiled(tif_)) {
      TIFFGetField(tif_, TIFFTAG_TILELENGTH, &unit);
      TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tile_width_);
      if (tile_width_ == 0 || unit == 0) return base::Error(kDamaged);
      const tmsize_t tile_bytes = TIFFTileSize(tif_);
      // The tile size is checked before tile_ is allocated, since the dimensions come from the
      // file.
      if (tile_bytes <= 0 || static_cast<size_t>(tile_bytes) > kMaxTiffPieceBytes) return base::Error(kPieceTooLarge);
      tile_.resize(static_cast<size_t>(tile_bytes));
    } else {
      TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &unit);
    }
    // A strip or tile may be declared taller than the picture; the clamp keeps the band to rows
    // that exist.
    unit_ = std::clamp<uint32_t>(unit, 1, height_);
    const size_t planes = separate_ ? samples_per_pixel_ : 1;
    // The product is taken in double so that huge claimed sizes cannot wrap round and slip under
    // the limit.
    if (static_cast<double>(unit_) * static_cast<double>(plane_row) * static_cast<double>(planes) > kMaxTiffPieceBytes) {
      return base::Error(kPieceTooLarge);
    }
    band_.assign(planes, std::vector<uint8_t>(size_t{unit_} * plane_row + 8));
    return RowSize{width_, height_};
  }

  base::Status read_row(uint8_t* rgb) override {
    if (!samples_) return read_rgba_row(rgb);
    // choose_samples() turns away more than 16 samples per pixel, so there is a slot for each
    // plane. Interleaved data uses slot 0 alone.
    const uint8_t* planes[16] = {};
    if (!TIFFIsTiled(tif_) && !separate_) {
      // Scanlines are asked for in ascending order, which compressed strips need, as libtiff
      // cannot step back cheaply within one.
      if (TIFFReadScanline(tif_, row_buffer_.data(), row_, 0) < 0) return base::Error(read_failure(message_));
      planes[0] = row_buffer_.data();
    } else {
      // band_rows_ starts at 0, so the first call fills a band too.
      if (row_ >= band_start_ + band_rows_) {
        if (auto st = fill_band(); !st.ok()) return st;
      }
      const size_t offset = size_t{row_ - band_start_} * plane_row_bytes();
      for (size_t p = 0; p < band_.size(); ++p) planes[p] = band_[p].data() + offset;
    }
    convert(planes, rgb);
    ++row_;
    return {};
  }

 private:
  // Reads the tags that the sample reader needs; false when the picture is
  // of a kind it does not read.
  bool choose_samples() {
    uint16_t photometric = 0;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t format = SAMPLEFORMAT_UINT;
    // The defaulted getters supply the standard's value for an absent tag, so a bare bilevel file
    // reads as one 1-bit sample per pixel.
    TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bits_);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &samples_per_pixel_);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &compression);
    // Photometric has no default, so the sample count decides: three or more are taken for RGB,
    // fewer for grey with 0 as black.
    if (TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric) == 0) {
      photometric = samples_per_pixel_ >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    }
    // With one sample per pixel both arrangements are the same, so the file takes the simpler
    // interleaved route.
    separate_ = planar == PLANARCONFIG_SEPARATE && samples_per_pixel_ > 1;
    if (!SampleReader::supported(format, bits_) || samples_per_pixel_ == 0 || samples_per_pixel_ > 16) return false;
    uint16_t colours = 1;
    switch (photometric) {
      case PHOTOMETRIC_MINISBLACK: colour_ = Colour::kGrey; break;
      case PHOTOMETRIC_MINISWHITE: colour_ = Colour::kGreyInverted; break;
      case PHOTOMETRIC_RGB: colour_ = Colour::kRgb; colours = 3; break;
      case PHOTOMETRIC_YCBCR:
        // Stored as JPEG, libjpeg turns it into RGB; otherwise the RGBA reader.
        if (compression != COMPRESSION_JPEG || bits_ != 8 || separate_) return false;
        // Must be set before any pixels are read or row sizes asked for, since it changes what the
        // JPEG codec delivers.
        TIFFSetField(tif_, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        colour_ = Colour::kRgb;
        colours = 3;
        break;
      case PHOTOMETRIC_PALETTE: {
        if (format != SAMPLEFORMAT_UINT || bits_ > 16) return false;
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (TIFFGetField(tif_, TIFFTAG_COLORMAP, &r, &g, &b) == 0) return false;
        // One entry for each value the sample can hold, so an index from raw() always falls inside
        // palette_.
        const size_t entries = size_t{1} << bits_;
        // Some writers put 8-bit values into the 16-bit map.
        bool eight_bit = true;
        for (size_t i = 0; i < entries; ++i) eight_bit = eight_bit && r[i] < 256 && g[i] < 256 && b[i] < 256;
        // A true 16-bit entry of 65535 shifts down to 255. If no entry exceeds 255 the values are
        // used as they are, because shifting would turn the whole palette black.
        const int shift = eight_bit ? 0 : 8;
        palette_.resize(entries * 3);
        for (size_t i = 0; i < entries; ++i) {
          palette_[3 * i] = static_cast<uint8_t>(r[i] >> shift);
          palette_[3 * i + 1] = static_cast<uint8_t>(g[i] >> shift);
          palette_[3 * i + 2] = static_cast<uint8_t>(b[i] >> shift);
        }
        colour_ = Colour::kPalette;
        break;
      }
      case PHOTOMETRIC_SEPARATED: {
        uint16_t inkset = INKSET_CMYK;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_INKSET, &inkset);
        if (inkset != INKSET_CMYK) return false;
        colour_ = Colour::kCmyk;
        colours = 4;
        break;
      }
      default: return false;
    }
    // Guards convert(), which reads colours_ samples per pixel without checking.
    if (samples_per_pixel_ < colours) return false;
    colours_ = colours;
    uint16_t extra_count = 0;
    uint16_t* extra = nullptr;
    if (samples_per_pixel_ > colours && TIFFGetField(tif_, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) != 0 &&
        extra_count > 0) {
      // Only the first extra sample is considered; it directly follows the colours, which is where
      // convert() looks for alpha. Extras of another kind leave the picture opaque.
      if (extra[0] == EXTRASAMPLE_UNASSALPHA) alpha_ = Alpha::kUnassociated;
      if (extra[0] == EXTRASAMPLE_ASSOCALPHA) alpha_ = Alpha::kAssociated;
    }
    double low = 0;
    double high = 1;
    if (format == SAMPLEFORMAT_IEEEFP) {
      // The file's own range when it gives one.
      double v = 0;
      if (TIFFGetField(tif_, TIFFTAG_SMINSAMPLEVALUE, &v) != 0 && std::isfinite(v)) low = v;
      if (TIFFGetField(tif_, TIFFTAG_SMAXSAMPLEVALUE, &v) != 0 && std::isfinite(v) && v > low) high = v;
      // A file may give a minimum of 2 and no maximum, leaving high at 1. Such a range is useless,
      // so both ends return to 0 and 1.
      if (high <= low) {
        low = 0;
        high = 1;
      }
    }
    reader_.emplace(format, bits_, low, high);
    compression_ = compression;
    // Set last, so a refusal earlier in the method leaves the decoder on the RGBA path.
    samples_ = true;
    return true;
  }

  size_t plane_row_bytes() const {
    const uint64_t per_pixel = separate_ ? 1 : samples_per_pixel_;
    // Rows are padded to whole bytes: 10 pixels of three 1-bit samples take 30 bits, hence 4
    // bytes. With separate planes the result covers a single plane.
    return static_cast<size_t>((uint64_t{width_} * per_pixel * bits_ + 7) / 8);
  }

  // Refuses a file whose stored strips or tiles cannot hold the picture
  // they claim, judged by the most that its compression can expand.
  base::Status check_claims() {
    uint64_t expansion = 0;
    switch (compression_) {
      case COMPRESSION_NONE: expansion = 1; break;
      // A PackBits run turns two bytes into at most 128, a factor of 64.
      case COMPRESSION_PACKBITS: expansion = 64; break;
      case COMPRESSION_DEFLATE:
      case COMPRESSION_ADOBE_DEFLATE: expansion = 1032; break;
      // Other compressions are given no bound here, so their damage shows up when rows are read.
      default: return {};
    }
    const uint32_t pieces = TIFFIsTiled(tif_) ? TIFFNumberOfTiles(tif_) : TIFFNumberOfStrips(tif_);
    uint64_t stored = 0;
    for (uint32_t i = 0; i < pieces; ++i) stored += TIFFGetStrileByteCount(tif_, i);
    const uint64_t planes = separate_ ? samples_per_pixel_ : 1;
    const uint64_t needed = uint64_t{plane_row_bytes()} * height_ * planes;
    // A 1000 × 1000 picture of 8-bit RGB needs 3,000,000 bytes, so under Deflate its pieces must
    // total at least 2907 bytes.
    if (stored * expansion < needed) return base::Error(kTooShort);
    return {};
  }

  base::Status fill_band() {
    // Rounds down to the start of the strip or tile row that holds row_. The last band may be
    // shorter: with 100 rows and a unit of 64 it starts at 64 and has 36.
    band_start_ = row_ - row_ % unit_;
    band_rows_ = std::min(unit_, height_ - band_start_);
    const size_t plane_row = plane_row_bytes();
    for (size_t p = 0; p < band_.size(); ++p) {
      if (!TIFFIsTiled(tif_)) {
        const uint32_t strip = TIFFComputeStrip(tif_, band_start_, static_cast<uint16_t>(p));
        if (TIFFReadEncodedStrip(tif_, strip, band_[p].data(), static_cast<tmsize_t>(size_t{band_rows_} * plane_row)) < 0) {
          return base::Error(read_failure(message_));
        }
        continue;
      }
      const size_t tile_row = static_cast<size_t>(TIFFTileRowSize(tif_));
      const uint64_t per_pixel_bits = uint64_t{separate_ ? 1u : samples_per_pixel_} * bits_;
      for (uint32_t x = 0; x < width_; x += tile_width_) {
        if (TIFFReadTile(tif_, tile_.data(), x, band_start_, 0, static_cast<uint16_t>(p)) < 0) {
          return base::Error(read_failure(message_));
        }
        // TIFF tile widths are multiples of 16, so a tile starts on a whole byte even with 1-bit
        // samples.
        const size_t at = static_cast<size_t>(uint64_t{x} * per_pixel_bits / 8);
        // Tiles on the right edge are padded to full width; the padding is cut off here so that it
        // does not run into the next row.
        const size_t n = std::min(tile_row, plane_row - at);
        for (uint32_t r = 0; r < band_rows_; ++r) {
          std::memcpy(&band_[p][r * plane_row + at], &tile_[r * tile_row], n);
        }
      }
    }
    return {};
  }

  void convert(const uint8_t* const* planes, uint8_t* rgb) const {
    const SampleReader& s = *reader_;
    const uint64_t spp = samples_per_pixel_;
    auto sample = [&](uint32_t x, uint32_t i) {
      // Separate planes hold one sample per pixel, so x is the index; interleaved samples are spp
      // apart, so sample 2 of pixel 5 with spp 4 is number 22.
      return separate_ ? s.value(planes[i], x) : s.value(planes[0], uint64_t{x} * spp + i);
    };
    for (uint32_t x = 0; x < width_; ++x, rgb += 3) {
      double c[3];
      switch (colour_) {
        case Colour::kGrey: c[0] = c[1] = c[2] = sample(x, 0); break;
        case Colour::kGreyInverted: c[0] = c[1] = c[2] = 1 - sample(x, 0); break;
        case Colour::kRgb:
          for (uint32_t i = 0; i < 3; ++i) c[i] = sample(x, i);
          break;
        case Colour::kPalette: {
          // The palette needs the untouched index, so it goes round value(), which would scale it
          // to a fraction.
          const uint64_t index = separate_ ? s.raw(planes[0], x) : s.raw(planes[0], uint64_t{x} * spp);
          for (uint32_t i = 0; i < 3; ++i) c[i] = palette_[index * 3 + i] / 255.0;
          break;
        }
        case Colour::kCmyk: {
          // Ink absorbs light, so each channel is what its ink and black both let through: cyan
          // 0.2 with black 0.5 gives red 0.8 × 0.5 = 0.4.
          const double k = 1 - sample(x, 3);
          for (uint32_t i = 0; i < 3; ++i) c[i] = (1 - sample(x, i)) * k;
          break;
        }
      }
      if (alpha_ != Alpha::kNone) {
        const double a = sample(x, colours_);
        // Colour 0.4 at alpha 0.5 gives 0.2 + 0.5 = 0.7. Stored as associated it is already 0.2,
        // and adding the white gives the same 0.7.
        for (double& v : c) v = alpha_ == Alpha::kUnassociated ? v * a + (1 - a) : v + (1 - a);
      }
      rgb[0] = to_byte(c[0]);
      rgb[1] = to_byte(c[1]);
      rgb[2] = to_byte(c[2]);
    }
  }

  // libtiff's RGBA reader, a bounded band of rows at a time.
  base::Result<RowSize> start_rgba() {
    char why[1024] = "";
    if (TIFFRGBAImageBegin(&rgba_, tif_, 0, why) == 0) return base::Error("этот вид TIFF не поддерживается");
    rgba_begun_ = true;
    rgba_.req_orientation = rgba_.orientation;  // rows as stored; turned later
    uint32_t unit = 1;  // rows that libtiff decodes together
    if (TIFFIsTiled(tif_)) {
      TIFFGetField(tif_, TIFFTAG_TILELENGTH, &unit);
    } else {
      TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &unit);
    }
    unit_ = std::clamp<uint32_t>(unit, 1, height_);
    // The band, and libtiff's own buffer of one strip or row of tiles.
    if (static_cast<double>(unit_) * width_ * 4 * 2 > kMaxTiffPieceBytes) return base::Error(kPieceTooLarge);
    rgba_band_.resize(size_t{unit_} * width_);
    return RowSize{width_, height_};
  }

  base::Status read_rgba_row(uint8_t* rgb) {
    // Bands follow on from one another in steps of unit_, so each starts on a strip or tile
    // boundary and libtiff need not decode a piece twice.
    if (row_ >= band_start_ + band_rows_) {
      band_start_ = row_;
      band_rows_ = std::min(unit_, height_ - row_);
      rgba_.row_offset = static_cast<int>(band_start_);
      if (TIFFRGBAImageGet(&rgba_, rgba_band_.data(), width_, band_rows_) == 0) {
        return base::Error(read_failure(message_));
      }
    }
    const uint32_t* p = &rgba_band_[size_t{row_ - band_start_} * width_];
    for (uint32_t x = 0; x < width_; ++x, rgb += 3) {
      // The reader premultiplies by alpha, or leaves colours that were
      // premultiplied already; a colour above its alpha is clamped.
      const uint32_t white = 255 - TIFFGetA(p[x]);
      rgb[0] = static_cast<uint8_t>(std::min<uint32_t>(TIFFGetR(p[x]) + white, 255));
      rgb[1] = static_cast<uint8_t>(std::min<uint32_t>(TIFFGetG(p[x]) + white, 255));
      rgb[2] = static_cast<uint8_t>(std::min<uint32_t>(TIFFGetB(p[x]) + white, 255));
    }
    ++row_;
    return {};
  }

  TIFF* tif_ = nullptr;
  std::string message_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  int orientation_ = 1;

  // The sample reader's picture.
  bool samples_ = false;
  uint16_t bits_ = 1;
  uint16_t samples_per_pixel_ = 1;
  uint16_t colours_ = 1;
  uint16_t compression_ = COMPRESSION_NONE;
  bool separate_ = false;
  Colour colour_ = Colour::kGrey;
  Alpha alpha_ = Alpha::kNone;
  // Optional because its parameters are known only after the tags are read; it is set whenever
  // samples_ is true.
  std::optional<SampleReader> reader_;
  std::vector<uint8_t> palette_;
  std::vector<uint8_t> row_buffer_;
  std::vector<std::vector<uint8_t>> band_;  // one per plane
  std::vector<uint8_t> tile_;
  uint32_t tile_width_ = 0;

  // libtiff's RGBA reader.
  TIFFRGBAImage rgba_{};
  bool rgba_begun_ = false;
  std::vector<uint32_t> rgba_band_;

  // Shared by both paths: unit_ is the number of rows decoded together, and row_ is the next row
  // to hand out, moved on only after a row succeeds.
  uint32_t unit_ = 1;
  uint32_t band_start_ = 0;
  uint32_t band_rows_ = 0;
  uint32_t row_ = 0;
};

}  // namespace

base::Result<std::unique_ptr<PictureDecoder>> open_tiff(std::FILE* file) {
  auto decoder = std::make_unique<TiffDecoder>();
  // On failure the decoder is destroyed on return, which closes the libtiff handle and the
  // duplicate descriptor; the caller's file stays open.
  if (auto st = decoder->open(file); !st.ok()) return base::Error(st.error());
  return std::unique_ptr<PictureDecoder>(std::move(decoder));
}

}  // namespace image_placeholders
