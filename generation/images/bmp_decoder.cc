/*
 * Reads BMP pictures row by row and gives out 8-bit RGB. open_bmp has read_header check the
 * header, palette or channel masks before a decoder is handed out; start then prepares the
 * buffers, and each read_row call yields the next row. Uncompressed rows are found by seeking to
 * their computed place, so they come out top-down. Run-length data can only be read forwards, so
 * its rows come out in stored order, and orientation tells the caller so. Transparent pixels are
 * blended onto white, and pixels the run-length data skips are white too.
 */
#include "generation/images/bmp_decoder.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace image_placeholders {
namespace {

// Values of the header's compression field. read_header accepts kRle8 only with 8 bits per pixel,
// kRle4 only with 4, and the two mask kinds only with 16 or 32.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kJpeg = 4;
constexpr uint32_t kPng = 5;
constexpr uint32_t kAlphaBitFields = 6;

constexpr const char* kTruncated = "файл повреждён: он обрывается раньше конца изображения";
constexpr const char* kUnsupported = "этот вид BMP не поддерживается";

// Put together byte by byte, so neither the alignment of `p` nor the byte order of the machine
// matters.
uint32_t le16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// One channel taken out of a packed pixel by its mask and widened to 8 bits.
struct Channel {
  // For the mask 0x7C00 the shift is 10 and `max` is 31, the largest value the channel can hold. A
  // zero mask leaves `max` at 0, which marks the channel as absent.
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
    // An absent channel reads as full, which also avoids dividing by zero below.
    if (max == 0) return 255;
    // Scales with rounding: 16 of 31 gives (16 * 255 + 15) / 31 = 132. The product is 64 bits wide
    // because a mask may cover all 32 bits.
    return static_cast<uint8_t>((uint64_t{(pixel & mask) >> shift} * 255 + max / 2) / max);
  }
};

bool seek(std::FILE* file, uint64_t at) {
  // fseek takes a long, so an offset beyond its range is refused here instead of being narrowed to
  // another position.
  return at <= static_cast<uint64_t>(LONG_MAX) && std::fseek(file, static_cast<long>(at), SEEK_SET) == 0;
}

// Call order: read_header once, then start, then read_row once for each row. `row_` counts the
// rows given out, and for run-length data the file position carries over between calls, so nothing
// else may move the file in the meantime.
class BmpDecoder final : public PictureDecoder {
 public:
  // The file is borrowed: the decoder moves its position but does not close it.
  explicit BmpDecoder(std::FILE* file) : file_(file) {}

  // Fills the fields that describe the picture and refuses what the row readers cannot handle, so
  // they need not check depth or compression again.
  base::Status read_header() {
    // 14 bytes of file header and the longest info header accepted, 124 bytes. A small file may
    // give fewer, so `got` is compared with what the header claims.
    uint8_t head[14 + 124] = {};
    const size_t got = std::fread(head, 1, sizeof head, file_);
    if (got < 14 + 12 || head[0] != 'B' || head[1] != 'M') return base::Error("не удалось прочитать заголовок BMP");
    struct stat st {};
    // If the size cannot be found, it stays 0 and the length check at the end is skipped; a short
    // file then shows up while its rows are read.
    if (::fstat(fileno(file_), &st) == 0) file_size_ = static_cast<uint64_t>(st.st_size);
    offset_ = le32(head + 10);
    header_size_ = le32(head + 14);
    if (header_size_ < 12 || header_size_ > 124 || got < 14 + header_size_) return base::Error("не удалось прочитать заголовок BMP");
    int64_t raw_width, raw_height;
    uint32_t colours = 0;
    size_t palette_entry = 4;
    if (header_size_ == 12) {  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
      raw_width = le16(head + 18);
      raw_height = le16(head + 20);
      bits_ = le16(head + 24);
      palette_entry = 3;
    } else {
      // Width, height, planes and depth end at byte 30, which is 14 + 16. The later fields are
      // read only if the header is long enough, else compression stays kRgb and the colour count
      // 0.
      if (header_size_ < 16) return base::Error("не удалось прочитать заголовок BMP");
      raw_width = static_cast<int32_t>(le32(head + 18));
      raw_height = static_cast<int32_t>(le32(head + 22));
      bits_ = le16(head + 28);
      if (header_size_ >= 20) compression_ = le32(head + 30);
      if (header_size_ >= 36) colours = le32(head + 46);
      // OS/2 2.x numbers its own compressions 3 and 4 (Huffman, RLE24).
      const bool os2 = header_size_ != 40 && header_size_ != 52 && header_size_ != 56 && header_size_ != 108 &&
                       header_size_ != 124;
      // Only numbers below 3 mean the same in both families, so the others are refused for these
      // header sizes.
      if (os2 && compression_ >= kBitFields) return base::Error(kUnsupported);
    }
    if (compression_ == kJpeg || compression_ == kPng) {
      return base::Error("BMP со встроенным JPEG или PNG не поддерживается");
    }
    if (raw_width <= 0 || raw_height == 0 || raw_height == INT32_MIN) return base::Error("неверный размер BMP");
    width_ = static_cast<uint32_t>(raw_width);
    // A negative height marks rows stored from the top down.
    top_down_ = raw_height < 0;
    height_ = static_cast<uint32_t>(top_down_ ? -raw_height : raw_height);
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 * 4 = 16 bytes. The 64-bit product cannot overflow for the depths accepted below.
    stride_ = (uint64_t{bits_} * width_ + 31) / 32 * 4;

    if (bits_ == 1 || bits_ == 4 || bits_ == 8) {
      const bool rle = (compression_ == kRle8 && bits_ == 8) || (compression_ == kRle4 && bits_ == 4);
      if (compression_ != kRgb && !rle) return base::Error(kUnsupported);
      rle_ = rle;
      // A count of 0 stands for the full palette, and a larger one is cut to it, so at most 256
      // entries are read and `palette_` is never overrun.
      if (colours == 0 || colours > (1u << bits_)) colours = 1u << bits_;
      std::vector<uint8_t> table(colours * palette_entry);
      if (!seek(file_, 14 + uint64_t{header_size_}) || std::fread(table.data(), 1, table.size(), file_) != table.size()) {
        return base::Error("не удалось прочитать палитру BMP");
      }
      // A pixel may use an index beyond the stored colours; it then finds black.
      palette_.fill({0, 0, 0});
      for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* e = &table[i * palette_entry];
        // Entries are stored blue, green, red.
        palette_[i] = {e[2], e[1], e[0]};
      }
    } else if (bits_ == 16 || bits_ == 32) {
      // Uncompressed: the fixed layouts, whatever masks the header holds.
      uint32_t r = bits_ == 16 ? 0x7C00 : 0x00FF0000;
      uint32_t g = bits_ == 16 ? 0x03E0 : 0x0000FF00;
      uint32_t b = bits_ == 16 ? 0x001F : 0x000000FF;
      uint32_t a = 0;
      if (compression_ == kBitFields || compression_ == kAlphaBitFields) {
        // The masks follow a 40-byte header, or sit inside a longer one.
        const size_t count = compression_ == kAlphaBitFields ? 4 : 3;
        uint8_t masks[16] = {};
        const uint8_t* m = head + 54;
        // Three masks fit inside a header of 52 bytes or more, four inside one of 56 or more;
        // otherwise they are read from just behind the header.
        if (header_size_ < 40 + 4 * count) {
          if (!seek(file_, 14 + uint64_t{header_size_}) || std::fread(masks, 1, 4 * count, file_) != 4 * count) {
            return base::Error("не удалось прочитать маски BMP");
          }
          m = masks;
        }
        r = le32(m);
        g = le32(m + 4);
        b = le32(m + 8);
        // A header of 56 bytes or more has an alpha mask even when the compression names only
        // three; it may be zero, which means no alpha.
        if (compression_ == kAlphaBitFields || header_size_ >= 56) a = le32(m + 12);
      } else if (compression_ != kRgb) {
        return base::Error(kUnsupported);
      }
      red_ = Channel(r);
      green_ = Channel(g);
      blue_ = Channel(b);
      alpha_ = Channel(a);
    } else if (bits_ != 24 || compression_ != kRgb) {
      return base::Error(kUnsupported);
    }
    // All rows but the last need a full stride; the last needs only its pixel bytes. For two rows
    // of 5 pixels at 24 bits that is 16 + 15 = 31 bytes. The offset is compared first so that the
    // subtractions cannot wrap, and dividing avoids a large product. Run-length data has no size
    // known in advance.
    if (!rle_ && file_size_ != 0 &&
        (offset_ > file_size_ || (file_size_ - offset_) / stride_ < height_ - 1 ||
         file_size_ - offset_ - (height_ - 1) * stride_ < (uint64_t{bits_} * width_ + 7) / 8)) {
      return base::Error(kTruncated);
    }
    return {};
  }

  uint32_t width() const override { return width_; }
  uint32_t height() const override { return height_; }
  // Run-length rows come bottom-up, as stored.
  int orientation() const override { return rle_ && !top_down_ ? 4 : 1; }

  // The requested size is ignored; the picture is always delivered at full size.
  base::Result<RowSize> start(RowSize) override {
    if (rle_) {
      cells_.assign(width_, kBlank);
      // The only seek for run-length data; from here on it is read in sequence.
      if (!seek(file_, offset_)) return base::Error(kTruncated);
      return RowSize{width_, height_};
    }
    // Must come before any_alpha, which reads its rows into this buffer.
    stored_.resize(stride_);
    if (alpha_.max != 0) {
      auto any = any_alpha();
      if (!any.ok()) return base::Error(any.error());
      // Without this reset, a picture whose alpha bytes are all left at zero would blend to plain
      // white.
      if (!*any) alpha_ = Channel();  // zero everywhere: opaque
    }
    return RowSize{width_, height_};
  }

  base::Status read_row(uint8_t* rgb) override {
    if (rle_) return read_rle_row(rgb);
    // In a bottom-up picture of 3 rows, the first call reads stored row 2.
    const uint64_t stored_row = top_down_ ? row_ : height_ - 1 - row_;
    // Counted before the read, so the check below sees 1 for the first row given out, which in a
    // bottom-up file is the last one stored.
    ++row_;
    if (!seek(file_, offset_ + stored_row * stride_) || std::fread(stored_.data(), 1, stored_.size(), file_) != stored_.size()) {
      // The last row may end without its padding.
      if (row_ != (top_down_ ? height_ : 1) || std::ferror(file_)) return base::Error(kTruncated);
    }
    const uint8_t* p = stored_.data();
    for (uint32_t x = 0; x < width_; ++x, rgb += 3) {
      switch (bits_) {
        case 1:
        case 4:
        case 8: {
          const uint32_t per_byte = 8 / bits_;
          // The leftmost pixel sits in the highest bits. With 4 bits, x = 0 shifts by 4 and x = 1
          // by 0.
          const uint32_t shift = 8 - bits_ * (x % per_byte + 1);
          put_index((p[x / per_byte] >> shift) & ((1u << bits_) - 1), rgb);
          break;
        }
        case 24:
          rgb[0] = p[3 * x + 2];
          rgb[1] = p[3 * x + 1];
          rgb[2] = p[3 * x];
          break;
        default: {
          // Only 16 and 32 bits get here, as read_header refuses the other depths.
          const uint32_t pixel = bits_ == 16 ? le16(p + 2 * x) : le32(p + 4 * x);
          rgb[0] = red_.get(pixel);
          rgb[1] = green_.get(pixel);
          rgb[2] = blue_.get(pixel);
          if (alpha_.max != 0) {
            const uint32_t a = alpha_.get(pixel);
            // The white share plus 127 for rounding. A value of 100 with alpha 51 gives (5100 +
            // 52020 + 127) / 255 = 224.
            const uint32_t white = 255 * (255 - a) + 127;
            for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>((rgb[c] * a + white) / 255);
          }
        }
      }
    }
    return {};
  }

 private:
  static constexpr int16_t kBlank = -1;  // a pixel the run-length data skipped

  void put_index(uint32_t index, uint8_t* rgb) const {
    rgb[0] = palette_[index][0];
    rgb[1] = palette_[index][1];
    rgb[2] = palette_[index][2];
  }

  // Whether any pixel has a non-zero alpha: one pass over the stored rows.
  base::Result<bool> any_alpha() {
    const uint32_t bytes = bits_ / 8;
    const uint64_t row_bytes = uint64_t{width_} * bytes;
    for (uint32_t y = 0; y < height_; ++y) {
      if (!seek(file_, offset_ + uint64_t{y} * stride_)) return base::Error(kTruncated);
      // Reads the pixel bytes without the padding, so a last row that lacks it still passes.
      const size_t got = std::fread(stored_.data(), 1, row_bytes, file_);
      if (got < row_bytes) return base::Error(kTruncated);
      for (uint64_t x = 0; x < row_bytes; x += bytes) {
        const uint32_t pixel = bytes == 2 ? le16(&stored_[x]) : le32(&stored_[x]);
        if ((pixel & alpha_.mask) != 0) return true;
      }
    }
    return false;
  }

  // The next byte of run-length data; false at the end of the file.
  bool next(uint32_t& byte) {
    // getc gives bytes as 0 to 255, so a 0xFF byte is not taken for EOF. Callers that must tell
    // the end from a read error ask ferror.
    const int c = std::getc(file_);
    if (c == EOF) return false;
    byte = static_cast<uint32_t>(c);
    return true;
  }

  void put_cell(uint32_t index) {
    // Pixels beyond the right edge are dropped, but the position still advances.
    if (x_ < width_) cells_[x_] = static_cast<int16_t>(index);
    ++x_;
  }

  // Decodes commands until the stored row `row_` is complete.
  base::Status decode_rle_row() {
    // A move down can put `y_` several rows ahead; until `row_` catches up, the loop does not run
    // and the rows between come out blank. After the end-of-picture code this holds for all
    // remaining rows.
    while (!done_ && y_ == row_) {
      uint32_t count, value;
      if (!next(count)) {
        // The last row may end with the file, without its end codes.
        if (row_ + 1 == height_ && !std::ferror(file_)) break;
        return base::Error(kTruncated);
      }
      if (!next(value)) return base::Error(kTruncated);
      if (count > 0) {  // a run of one index, or of two alternating nibbles
        // Stops at the edge, as the rest of a run takes no further bytes from the file. With 4
        // bits, count 5 and value 0x12 give the indexes 1, 2, 1, 2, 1.
        for (uint32_t i = 0; i < count && x_ < width_; ++i) {
          put_cell(bits_ == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
        }
        continue;
      }
      switch (value) {
        case 0:  // end of the row
          ++y_;
          x_ = 0;
          break;
        case 1:  // end of the picture
          done_ = true;
          break;
        case 2: {  // move right and down
          uint32_t dx, dy;
          if (!next(dx) || !next(dy)) return base::Error(kTruncated);
          // The column is kept across the move, so the next pixels continue `dx` to the right in
          // the lower row.
          x_ += dx;
          y_ += dy;
          break;
        }
        default: {  // `value` indexes stored as they are, padded to two bytes
          // With 4 bits, 5 indexes take 3 bytes, the last low nibble is unused, and one padding
          // byte follows.
          const uint32_t bytes = bits_ == 8 ? value : (value + 1) / 2;
          uint32_t byte = 0;
          // Unlike a run, this reads every byte even past the right edge, or the next command
          // would start in the wrong place.
          for (uint32_t i = 0; i < bytes; ++i) {
            if (!next(byte)) return base::Error(kTruncated);
            if (bits_ == 8) {
              put_cell(byte);
            } else {
              put_cell(byte >> 4);
              if (2 * i + 1 < value) put_cell(byte & 0x0F);
            }
          }
          if (bytes % 2 == 1 && !next(byte)) return base::Error(kTruncated);
        }
      }
    }
    return {};
  }

  base::Status read_rle_row(uint8_t* rgb) {
    // Leaves in `cells_` the indexes of this row, with kBlank where nothing was written.
    if (auto st = decode_rle_row(); !st.ok()) return st;
    for (uint32_t x = 0; x < width_; ++x, rgb += 3) {
      if (cells_[x] == kBlank) {
        rgb[0] = rgb[1] = rgb[2] = 255;
      } else {
        put_index(static_cast<uint32_t>(cells_[x]), rgb);
      }
    }
    // The row given out is done; a command that moved down left the next
    // row's start for a row not begun yet.
    std::fill(cells_.begin(), cells_.end(), kBlank);
    // Comes after decoding, which compares `y_` with the row still being built.
    ++row_;
    return {};
  }

  std::FILE* file_;
  // 0 means unknown.
  uint64_t file_size_ = 0;
  uint64_t offset_ = 0;
  uint32_t header_size_ = 0;
  uint32_t compression_ = kRgb;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t bits_ = 0;
  bool top_down_ = false;
  bool rle_ = false;
  uint64_t stride_ = 0;
  std::array<std::array<uint8_t, 3>, 256> palette_{};
  Channel red_, green_, blue_, alpha_;
  std::vector<uint8_t> stored_;
  // Next row to give out; for run-length data it is also the stored row being decoded.
  uint32_t row_ = 0;
  // Run-length state: the row being built and where the next pixel goes.
  std::vector<int16_t> cells_;
  uint64_t y_ = 0;
  uint64_t x_ = 0;
  bool done_ = false;
};

}  // namespace

// The decoder keeps using `file`, so the file must stay open as long as the decoder is used. On an
// error the decoder is destroyed and the file is left open for the caller.
base::Result<std::unique_ptr<PictureDecoder>> open_bmp(std::FILE* file) {
  auto decoder = std::make_unique<BmpDecoder>(file);
  if (auto st = decoder->read_header(); !st.ok()) return base::Error(st.error());
  return std::unique_ptr<PictureDecoder>(std::move(decoder));
}

}  // namespace image_placeholders
