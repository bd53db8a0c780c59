/*
 * Builds small TIFF files with libtiff, decodes them through the PictureDecoder interface and
 * checks the RGB rows or the error text that comes back. A Layout and a Pixels function describe a
 * picture; write_tiff and write_page turn them into a file, asking the function for samples in the
 * order the layout stores them. decode then opens the file, calls start once and read_row row by
 * row, and gathers the outcome in a Decoded, whose error has to be checked before its pixels. The
 * alpha test takes PNGs of the same pixels, read through the same decode, as its reference. The
 * refusal test bypasses the writing helpers, because its files must claim more than they hold or
 * not be TIFF at all.
 */
#include "generation/images/tiff_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/test_folder.h"
#include "generation/images/png_decoder.h"

namespace image_placeholders {
namespace {

using TiffDecoderTest = base::FolderTest;

// How a test TIFF is laid out.
struct Layout {
  // The defaults describe an 8-bit interleaved RGB picture in one uncompressed strip, so a test
  // case names just the fields in which it differs.
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t bits = 8;
  // Goes into the tag alone: put_sample picks the encoding by `bits`, and 32 bits are written as
  // float, so a 32-bit layout needs SAMPLEFORMAT_IEEEFP here.
  uint16_t format = SAMPLEFORMAT_UINT;
  // Counts the extra sample too: RGB with alpha is 4, grey with alpha is 2.
  uint16_t samples = 3;
  uint16_t extra = 0;  // EXTRASAMPLE_* of the one extra sample, when `samples` has one
  uint16_t compression = COMPRESSION_NONE;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint32_t rows_per_strip = 0;  // 0: one strip
  // When set, rows_per_strip is ignored. TIFF wants a multiple of 16, which also makes each tile
  // start on a whole byte of the row.
  uint32_t tile = 0;            // square tiles of this side instead of strips
  bool big = false;
  // The second page is a flat mid-grey, so reading the wrong page shows up in the colours.
  bool two_pages = false;
};

// Sample `s` of pixel (x, y), 0 … 1.
using Pixels = std::function<double(uint32_t x, uint32_t y, uint16_t s)>;

// `index` counts samples from the start of the row, not pixels or bytes, and `v` has to lie in 0 …
// 1, since nothing is clamped before the narrowing casts.
void put_sample(std::vector<uint8_t>& row, uint64_t index, const Layout& l, double v) {
  switch (l.bits) {
    case 8: row[index] = static_cast<uint8_t>(std::lround(v * 255)); break;
    case 16: {
      // Copied in the machine's own byte order, which is also the order libtiff expects in the
      // buffers it is given.
      const auto s = static_cast<uint16_t>(std::lround(v * 65535));
      std::memcpy(&row[index * 2], &s, 2);
      break;
    }
    case 32: {
      const auto f = static_cast<float>(v);
      std::memcpy(&row[index * 4], &f, 4);
      break;
    }
    default: {  // packed, the first sample in the high bits
      const uint32_t raw = static_cast<uint32_t>(std::lround(v * ((1 << l.bits) - 1)));
      const uint64_t bit = index * l.bits;
      // Works for depths that divide 8, where no sample straddles two bytes. With 2 bits, index 1
      // starts at bit 2, so the value 2 is shifted left by 8 − 2 − 2 = 4 and adds 0x20. The bits
      // are OR-ed in, so the row must start out zeroed.
      row[bit / 8] |= static_cast<uint8_t>(raw << (8 - l.bits - bit % 8));
    }
  }
}

// Writes one page into an open file and closes its directory. The order of the tags matters:
// libtiff interprets some of them by those set earlier, and the buffer sizes asked for below
// depend on the tags as well.
void write_page(TIFF* tif, uint32_t width, uint32_t height, const Layout& l, const Pixels& pixels) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, l.format);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
  // This is a setting of the JPEG codec, known to libtiff only once the compression has been set.
  // With it the codec converts RGB to YCbCr itself, so the rows below keep three full samples a
  // pixel.
  if (l.photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // fed RGB
  if (l.extra != 0) {
    uint16_t kinds[] = {l.extra};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
  }
  if (l.photometric == PHOTOMETRIC_PALETTE) {
    // libtiff takes the length of the three tables from BitsPerSample, 1 << bits entries each, so
    // that tag has to be set before the colour map.
    std::vector<uint16_t> r(size_t{1} << l.bits), g(r.size()), b(r.size());
    for (size_t i = 0; i < r.size(); ++i) {
      // Index 1 is pure red and index 2 pure blue, in the 16-bit range of TIFF colour maps; the
      // other entries stay black.
      r[i] = i == 1 ? 65535 : 0;
      b[i] = i == 2 ? 65535 : 0;
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  const uint16_t planes = l.planar == PLANARCONFIG_SEPARATE ? l.samples : 1;
  // Interleaved samples make one plane with all samples side by side; separate planes hold one
  // sample a pixel each. Either way planes × per_pixel equals l.samples.
  const uint16_t per_pixel = planes == 1 ? l.samples : 1;
  // Rounded up to whole bytes, as TIFF pads its rows: 64 pixels of 2-bit palette take 128 bits, 16
  // bytes.
  const size_t row_bytes = (size_t{width} * per_pixel * l.bits + 7) / 8;
  auto row_of = [&](uint32_t y, uint16_t plane) {
    std::vector<uint8_t> row(row_bytes + 8, 0);
    for (uint32_t x = 0; x < width; ++x) {
      // One of `plane` and `s` is 0 here, so their sum is the sample's number in the pixel: s when
      // interleaved, the plane when separate.
      for (uint16_t s = 0; s < per_pixel; ++s) put_sample(row, uint64_t{x} * per_pixel + s, l, pixels(x, y, static_cast<uint16_t>(plane + s)));
    }
    return row;
  };
  if (l.tile != 0) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, l.tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, l.tile);
    // The tile's size in bytes follows from the tile sides, depth, samples and planar layout, so
    // it can be asked for only after those tags are set.
    std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(tif)));
    const size_t tile_row = static_cast<size_t>(TIFFTileRowSize(tif));
    for (uint16_t p = 0; p < planes; ++p) {
      for (uint32_t ty = 0; ty < height; ty += l.tile) {
        for (uint32_t tx = 0; tx < width; tx += l.tile) {
          // Clears what the previous tile left, so the part of an edge tile beyond the picture is
          // zero padding.
          std::fill(tile.begin(), tile.end(), 0);
          for (uint32_t r = 0; r < l.tile && ty + r < height; ++r) {
            const auto row = row_of(ty + r, p);
            const size_t at = size_t{tx} * per_pixel * l.bits / 8;
            // The copy stops at the end of the picture's row. For 64 RGB pixels in tiles of 16,
            // the tile at tx = 48 starts at byte 144 of 192 and takes the last 48.
            std::memcpy(&tile[r * tile_row], &row[at], std::min(tile_row, row_bytes - at));
          }
          TIFFWriteTile(tif, tile.data(), tx, ty, 0, p);
        }
      }
    }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.rows_per_strip != 0 ? l.rows_per_strip : height);
    // Planes go in the outer loop because a compressed strip has to be written row by row in
    // order; switching planes at each row would leave strips half done.
    for (uint16_t p = 0; p < planes; ++p) {
      for (uint32_t y = 0; y < height; ++y) {
        auto row = row_of(y, p);
        TIFFWriteScanline(tif, row.data(), y, p);
      }
    }
  }
  // Ends this page and leaves the handle ready for a new one, which is how write_tiff adds a
  // second page with another call.
  TIFFWriteDirectory(tif);
}

void write_tiff(const std::filesystem::path& path, uint32_t width, uint32_t height, const Layout& l, const Pixels& pixels) {
  // "w8" makes libtiff write BigTIFF, with 64-bit offsets, instead of classic TIFF.
  TIFF* tif = TIFFOpen(path.c_str(), l.big ? "w8" : "w");
  // A failed ASSERT leaves this function only; the calling test goes on and then fails on its own
  // checks.
  ASSERT_NE(tif, nullptr);
  write_page(tif, width, height, l, pixels);
  if (l.two_pages) write_page(tif, width, height, l, [](uint32_t, uint32_t, uint16_t) { return 0.5; });
  TIFFClose(tif);
}

// What one decoding gave: an empty error on success, and rows of 3 bytes a pixel. After a failed
// read_row the last row is present but not meaningful.
struct Decoded {
  std::string error;
  std::vector<std::vector<uint8_t>> rows;
  // Does no bounds check, so tests first stop on a non-empty error.
  uint8_t at(uint32_t x, uint32_t y, int c) const { return rows[y][3 * x + c]; }
};

// `open` is any callable that takes the FILE* and returns a result holding a decoder, which lets
// TIFF and PNG share the same reading loop. The first failure, be it in opening, start or
// read_row, ends the work and becomes the error.
template <typename Open>
Decoded decode(const std::filesystem::path& path, Open open) {
  Decoded d;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  {
    // The inner block destroys the decoder before the file is closed, so a decoder that still uses
    // the FILE* never outlives it.
    auto decoder = open(file);
    if (!decoder.ok()) {
      d.error = decoder.error();
    } else if (auto size = (*decoder)->start({1, 1}); !size.ok()) {
      d.error = size.error();
    } else {
      for (uint32_t y = 0; y < size->height && d.error.empty(); ++y) {
        // Rows are sized by what start returned, not by the size asked for, as a decoder may
        // choose its own output size.
        d.rows.emplace_back(size_t{size->width} * 3);
        if (auto st = (*decoder)->read_row(d.rows.back().data()); !st.ok()) d.error = st.error();
      }
    }
  }
  std::fclose(file);
  return d;
}

Decoded decode_tiff(const std::filesystem::path& path) { return decode(path, open_tiff); }

// A 4 × 2 PNG of one colour, with 8-bit alpha: grey+alpha or RGBA.
void write_png(const std::filesystem::path& path, const std::vector<uint8_t>& pixel) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  // Two bytes a pixel mean grey and alpha; any other length is taken as RGBA, so callers pass 2 or
  // 4 bytes.
  png_set_IHDR(png, info, 4, 2, 8, pixel.size() == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row;
  for (int x = 0; x < 4; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
  png_write_row(png, row.data());
  png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Every kind of alpha comes out over white as the PNG of the same pixels
// does: grey 200 at alpha 128 is 227.
TEST_F(TiffDecoderTest, BlendsEveryKindOfAlphaOntoWhiteAsPngDoes) {
  struct Case {
    const char* name;
    uint16_t photometric;
    uint16_t bits;
    uint16_t format;
    uint16_t extra;
    std::vector<uint8_t> colour;  // unassociated, 8-bit
  };
  const std::vector<uint8_t> grey = {200};
  const std::vector<uint8_t> rgb = {200, 100, 50};
  const Case cases[] = {
      {"grey 8 unassociated", PHOTOMETRIC_MINISBLACK, 8, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA, grey},
      {"grey 16 unassociated", PHOTOMETRIC_MINISBLACK, 16, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA, grey},
      {"grey 8 associated", PHOTOMETRIC_MINISBLACK, 8, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA, grey},
      {"grey 16 associated", PHOTOMETRIC_MINISBLACK, 16, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA, grey},
      {"grey float unassociated", PHOTOMETRIC_MINISBLACK, 32, SAMPLEFORMAT_IEEEFP, EXTRASAMPLE_UNASSALPHA, grey},
      {"rgb 8 unassociated", PHOTOMETRIC_RGB, 8, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA, rgb},
      {"rgb 16 unassociated", PHOTOMETRIC_RGB, 16, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA, rgb},
      {"rgb 8 associated", PHOTOMETRIC_RGB, 8, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA, rgb},
      {"rgb 16 associated", PHOTOMETRIC_RGB, 16, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA, rgb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also the index of the alpha sample, which is stored after the colours.
    const uint16_t colours = static_cast<uint16_t>(c.colour.size());
    // Chosen to match the PNG's alpha byte: it is written as exactly 128 in 8 bits and as 32896,
    // 128 × 257, in 16 bits.
    const double alpha = 128 / 255.0;
    Layout l{.photometric = c.photometric, .bits = c.bits, .format = c.format,
             .samples = static_cast<uint16_t>(colours + 1), .extra = c.extra};
    write_tiff(dir_ / "a.tiff", 4, 2, l, [&](uint32_t, uint32_t, uint16_t s) {
      if (s == colours) return alpha;
      const double v = c.colour[s] / 255.0;
      // Associated alpha stores colour already multiplied: grey 200 becomes 200 × 128 / 255 ≈ 100,
      // to which blending adds 127 of white.
      return c.extra == EXTRASAMPLE_ASSOCALPHA ? v * alpha : v;
    });
    std::vector<uint8_t> png_pixel = c.colour;
    // PNG alpha is unassociated, so the reference keeps the plain colour even when the TIFF holds
    // premultiplied samples.
    png_pixel.push_back(128);
    write_png(dir_ / "a.png", png_pixel);
    const Decoded tiff = decode_tiff(dir_ / "a.tiff");
    const Decoded png = decode(dir_ / "a.png", open_png);
    ASSERT_EQ(tiff.error, "");
    ASSERT_EQ(png.error, "");
    // The tolerance covers rounding: premultiplied 8-bit colour is rounded once in the file and
    // the blend is rounded again.
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(tiff.at(1, 1, ch), png.at(1, 1, ch), 2) << ch;
    // An absolute check beside the comparison, so both decoders being wrong in the same way would
    // not pass: 200 × 128 / 255 + 255 × 127 / 255 ≈ 227.4.
    if (colours == 1) {
      EXPECT_NEAR(tiff.at(1, 1, 0), 227, 2);
    }
  }

  // Premultiplied colour above its alpha is clamped, not wrapped.
  Layout l{.photometric = PHOTOMETRIC_RGB, .samples = 4, .extra = EXTRASAMPLE_ASSOCALPHA};
  // In bytes, colour 250 plus white 255 − 128 = 127 makes 377, which would wrap to 121 if it were
  // not clamped to 255.
  write_tiff(dir_ / "over.tiff", 4, 2, l, [](uint32_t, uint32_t, uint16_t s) { return s == 3 ? 0.5 : 0.98; });
  const Decoded over = decode_tiff(dir_ / "over.tiff");
  ASSERT_EQ(over.error, "");
  EXPECT_EQ(over.at(0, 0, 0), 255);
}

// Each layout comes out red on the left half and blue on the right.
TEST_F(TiffDecoderTest, ReadsEveryLayoutInBoundedPieces) {
  auto red_blue = [](uint16_t photometric) -> Pixels {
    return [photometric](uint32_t x, uint32_t, uint16_t s) {
      // The middle of the 64-pixel width is also an edge of the 16-pixel tiles and of JPEG blocks,
      // so no block mixes the two colours.
      const bool left = x < 32;
      switch (photometric) {
        case PHOTOMETRIC_PALETTE: return left ? 1 / 3.0 : 2 / 3.0;  // 2-bit indexes 1 and 2
        // Inks subtract, so the values are the reverse of RGB: red is C 0, M 1, Y 1 and blue is C
        // 1, M 1, Y 0, both with no black.
        case PHOTOMETRIC_SEPARATED: return s == 3 ? 0.0 : s == 1 ? 1.0 : (s == 0) == left ? 0.0 : 1.0;
        // Serves RGB and also YCbCr, whose JPEG codec is fed RGB. A fourth sample is at full
        // value, which as alpha means opaque.
        default: return s == 3 ? 1.0 : s == 1 ? 0.0 : (s == 0) == left ? 1.0 : 0.0;
      }
    };
  };
  struct Case {
    const char* name;
    Layout layout;
  };
  // Strips of 5 and 7 rows do not divide the 48 rows, so the last strip is short: 3 rows and 6
  // rows. JPEG strips have 16 rows because JPEG codes whole blocks.
  const Case cases[] = {
      {"one Deflate strip", {.compression = COMPRESSION_ADOBE_DEFLATE}},
      {"LZW strips of 5 rows", {.compression = COMPRESSION_LZW, .rows_per_strip = 5}},
      {"separate planes", {.compression = COMPRESSION_PACKBITS, .planar = PLANARCONFIG_SEPARATE, .rows_per_strip = 7}},
      {"tiles", {.compression = COMPRESSION_ADOBE_DEFLATE, .tile = 16}},
      {"separate tiles", {.planar = PLANARCONFIG_SEPARATE, .tile = 16}},
      {"16-bit", {.bits = 16}},
      {"float", {.bits = 32, .format = SAMPLEFORMAT_IEEEFP, .compression = COMPRESSION_ADOBE_DEFLATE}},
      {"alpha, unassociated", {.samples = 4, .extra = EXTRASAMPLE_UNASSALPHA}},
      {"extra sample of no kind", {.samples = 4, .extra = EXTRASAMPLE_UNSPECIFIED}},
      {"2-bit palette", {.photometric = PHOTOMETRIC_PALETTE, .bits = 2, .samples = 1}},
      {"CMYK", {.photometric = PHOTOMETRIC_SEPARATED, .samples = 4}},
      {"JPEG", {.compression = COMPRESSION_JPEG, .rows_per_strip = 16}},
      {"YCbCr JPEG", {.photometric = PHOTOMETRIC_YCBCR, .compression = COMPRESSION_JPEG, .rows_per_strip = 16}},
      {"BigTIFF", {.compression = COMPRESSION_LZW, .big = true}},
      {"the first of two pages", {.two_pages = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_tiff(dir_ / "a.tiff", 64, 48, c.layout, red_blue(c.layout.photometric));
    const Decoded d = decode_tiff(dir_ / "a.tiff");
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.rows.size(), 48u);
    // The first, an inner and the last row, so pieces after the first are read too: with 16-row
    // tiles these fall in all three rows of tiles.
    for (uint32_t y : {0u, 20u, 47u}) {
      // The margin of 6 leaves room for lossy JPEG; the columns 10 and 50 lie well inside their
      // halves.
      EXPECT_NEAR(d.at(10, y, 0), 255, 6);
      EXPECT_NEAR(d.at(10, y, 2), 0, 6);
      EXPECT_NEAR(d.at(50, y, 0), 0, 6);
      EXPECT_NEAR(d.at(50, y, 2), 255, 6);
    }
  }

  // CIE L*a*b*, read through libtiff's RGBA reader: white on the left, black
  // on the right.
  write_tiff(dir_ / "lab.tiff", 64, 48, {.photometric = PHOTOMETRIC_CIELAB, .rows_per_strip = 8},
             [](uint32_t x, uint32_t, uint16_t s) { return s == 0 && x < 32 ? 1.0 : 0.0; });
  // Full L* with a* and b* at 0 is white, and all zeros is black.
  const Decoded lab = decode_tiff(dir_ / "lab.tiff");
  ASSERT_EQ(lab.error, "");
  // Row 40 starts the last of the six 8-row strips, so the RGBA path is checked beyond its first
  // strip.
  EXPECT_NEAR(lab.at(10, 40, 1), 255, 6);
  EXPECT_NEAR(lab.at(50, 40, 1), 0, 6);

  // Grey bilevel, white as zero.
  write_tiff(dir_ / "bilevel.tiff", 64, 48, {.photometric = PHOTOMETRIC_MINISWHITE, .bits = 1, .samples = 1},
             [](uint32_t x, uint32_t, uint16_t) { return x < 32 ? 1.0 : 0.0; });
  const Decoded d = decode_tiff(dir_ / "bilevel.tiff");
  ASSERT_EQ(d.error, "");
  // The left half was written as ones, which under white-is-zero means black.
  EXPECT_EQ(d.at(10, 5, 0), 0);
  EXPECT_EQ(d.at(50, 5, 1), 255);
}

// Each file must fail with its own text, so that one refusal cannot pass for another.
TEST_F(TiffDecoderTest, RefusesWhatCannotBeReadInBoundedMemory) {
  // A picture of 10000 × 10000 in one Deflate strip of a few bytes.
  {
    TIFF* tif = TIFFOpen((dir_ / "claims.tiff").c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 10000);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 10000);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 10000);
    const char data[16] = {};
    // A raw write skips the codec and stores the 16 bytes as they are. Deflate expands at most
    // about 1032 times, so they could never yield the 100,000,000 bytes claimed.
    TIFFWriteRawStrip(tif, 0, const_cast<char*>(data), sizeof data);
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
  }
  // Tiles of 8192 × 8192 RGB: 192 MiB each.
  {
    TIFF* tif = TIFFOpen((dir_ / "tiles.tiff").c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 8192);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8192);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // LZW is not among the compressions checked for too little data, so this file gets as far as
    // the limit on the size of a piece: 192 MiB against 64.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 8192);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 8192);
    const char data[16] = {};
    TIFFWriteRawTile(tif, 0, const_cast<char*>(data), sizeof data);
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is decoded.
  std::ofstream(dir_ / "text.tiff") << "II*\0 not really";
  const std::pair<const char*, const char*> cases[] = {
      {"claims.tiff", "файл повреждён: его данных меньше, чем нужно для изображения"},
      {"tiles.tiff", "полосы или плитки файла TIFF слишком велики, чтобы читать их по частям"},
      {"text.tiff", "это не файл TIFF, или его заголовок повреждён"},
  };
  for (const auto& [name, error] : cases) {
    SCOPED_TRACE(name);
    // Compared as exact text, so rewording a message in the decoder means changing it here too.
    EXPECT_EQ(decode_tiff(dir_ / name).error, error);
  }
}

}  // namespace
}  // namespace image_placeholders
