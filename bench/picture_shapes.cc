/*
 * Makes pictures of awkward shapes and saves them to a path, except the zone plate, which is
 * returned as pixels. JPEGs are encoded in memory first, because their writers may still change
 * the bytes: one repeats a scan, the other overwrites the size in the frame header. TIFF and PNG
 * go through their libraries, and the BMP is put together byte by byte. Textured rows come from
 * the test pictures' row generator as RGB and are cut down to one channel for grey.
 */
#include "bench/picture_shapes.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

#include "generation/images/test_pictures.h"

namespace bench {
namespace {

namespace t = image_placeholders::testing;

// Appends the low `n` bytes of `v`, lowest first, as BMP fields need: 0xE03020 in 4 bytes becomes
// 20 30 E0 00, which a palette reads as blue, green, red and a spare byte.
void le(std::string& s, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string encode_jpeg(uint32_t width, uint32_t height, int components, bool progressive, bool textured = true) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // a failure here ends the benchmark
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; quality, sampling and
  // progression change the defaults and so come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  // Factors of 1 for every component switch off chroma subsampling, which the defaults would apply
  // to colour.
  for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> rgb;
  std::vector<uint8_t> row(size_t{width} * components);
  for (uint32_t y = 0; y < height; ++y) {
    t::photo_row(rgb, width, height, y, textured, false);
    for (uint32_t x = 0; x < width; ++x) {
      // With one component `c` is only 0, so grey takes the red value of each pixel.
      for (int c = 0; c < components; ++c) row[size_t{x} * components + c] = rgb[size_t{x} * 3 + c];
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // `out` and `size` are final only once compression has finished. The buffer was allocated by
  // libjpeg with malloc and isn't freed by the destroy call, hence the free below.
  std::string jpeg(reinterpret_cast<char*>(out), size);
  std::free(out);
  return jpeg;
}

base::Status save(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) return base::Error("cannot write " + path.string());
  return {};
}

}  // namespace

base::Status write_jpeg(const std::filesystem::path& path, uint32_t width, uint32_t height, int components,
                        bool progressive, int scans) {
  std::string jpeg = encode_jpeg(width, height, components, progressive, /*textured=*/scans == 0);
  if (scans > 0) {
    size_t last = 0;
    int count = 0;
    // Finds the last start-of-scan marker, FF DA, and counts them all. Inside scan data an FF byte
    // is followed by a stuffed 00, so coded pixels can't look like this marker. The search starts
    // after the two-byte start-of-image marker.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
      if (static_cast<uint8_t>(jpeg[i]) == 0xFF && static_cast<uint8_t>(jpeg[i + 1]) == 0xDA) {
        last = i;
        ++count;
      }
    }
    // The file ends in a two-byte end marker, so the last scan runs up to here. Copies go in
    // before that marker; they can reuse the Huffman tables already defined. With 6 scans encoded
    // and 1000 wanted, 994 copies are added.
    const size_t eoi = jpeg.size() - 2;
    const std::string scan = jpeg.substr(last, eoi - last);
    std::string out = jpeg.substr(0, eoi);
    for (; count < scans; ++count) out += scan;
    jpeg = out + jpeg.substr(eoi);
  }
  return save(path, jpeg);
}

base::Status write_claiming_jpeg(const std::filesystem::path& path, uint32_t width, uint32_t height) {
  std::string jpeg = encode_jpeg(16, 16, 1, true);
  // FF C2 starts a progressive frame header: marker, 2 bytes of length, 1 of precision, then
  // height at offset 5 and width at 7, high byte first. A height of 8900 is written as 22 C4. Both
  // sizes must fit in 16 bits; the coded data stays that of a 16 × 16 picture.
  const size_t sof = jpeg.find("\xFF\xC2");
  if (sof == std::string::npos) return base::Error("no progressive frame");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height & 0xFF);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xFF);
  return save(path, jpeg);
}

base::Status write_tiff(const std::filesystem::path& path, uint32_t width, uint32_t height, TiffKind kind) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) return base::Error("cannot write " + path.string());
  const bool rgb = kind == TiffKind::kPhotoLzwOneStrip;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, kind == TiffKind::kFloatGrey ? 32 : 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, rgb ? 3 : 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (kind == TiffKind::kFloatGrey) TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, rgb ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE);
  // A strip as tall as the picture puts all rows into one strip.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kind == TiffKind::kFloatGrey ? 16 : height);
  std::vector<uint8_t> row;
  bool ok = true;
  // The raw write bypasses the Deflate encoder and stores these 16 bytes as they are. At 10000 ×
  // 10000 the tags then promise 100,000,000 bytes of pixels.
  if (kind == TiffKind::kClaimingDeflate) {
    char data[16] = {};
    ok = TIFFWriteRawStrip(tif, 0, data, sizeof data) >= 0;
  } else {
    std::vector<float> grey(width);
    for (uint32_t y = 0; y < height && ok; ++y) {
      t::photo_row(row, width, height, y, true, false);
      if (rgb) {
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
      } else {
        // Takes the green channel and scales 0 to 255 down to 0 to 1, so 51 becomes 0.2.
        for (uint32_t x = 0; x < width; ++x) grey[x] = row[3 * size_t{x} + 1] / 255.0f;
        ok = TIFFWriteScanline(tif, grey.data(), y, 0) >= 0;
      }
    }
  }
  // The call stands on the left of && so that the directory is written even after a failed row,
  // while the earlier failure is still kept.
  ok = TIFFWriteDirectory(tif) != 0 && ok;
  TIFFClose(tif);
  if (!ok) return base::Error("cannot write " + path.string());
  return {};
}

base::Status write_interlaced_png(const std::filesystem::path& path, uint32_t width, uint32_t height) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return base::Error("cannot write " + path.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  std::vector<uint8_t> row;
  // Adam7 has 7 passes, and libpng wants every row in each of them, picking out the pixels it
  // needs. Rows are made afresh per pass, which costs time but avoids holding the whole picture.
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < height; ++y) {
      t::photo_row(row, width, height, y, true, false);
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show up only here.
  if (std::fclose(file) != 0) return base::Error("cannot write " + path.string());
  return {};
}

base::Status write_rle_bmp(const std::filesystem::path& path, uint32_t width, uint32_t height) {
  std::string data;
  for (uint32_t y = 0; y < height; ++y) {
    // Each run is a count byte and a palette index. 200 fits in one byte, and the last run takes
    // the rest: a width of 7360 gives 36 runs of 200 and one of 160.
    for (uint32_t x = 0; x < width; x += 200) {
      const uint32_t run = std::min<uint32_t>(200, width - x);
      data += static_cast<char>(run);
      // Indices cycle through 1 to 3 and move on by one every 100 rows, so entry 0 isn't used.
      data += static_cast<char>((x / 200 + y / 100) % 3 + 1);
    }
    // 00 00 ends a row and 00 01, after the loop, ends the bitmap. The explicit length is needed
    // because a plain C string would stop at the first zero.
    data += std::string("\0\0", 2);
  }
  data += std::string("\0\1", 2);
  std::string palette;
  le(palette, 0x000000, 4);
  le(palette, 0xE03020, 4);
  le(palette, 0x2040E0, 4);
  le(palette, 0x30C050, 4);
  palette.resize(256 * 4, '\0');
  std::string file = "BM";
  // Sizes are known only now that pixels and palette are built. The pixels start at 14 + 40 + 1024
  // = 1078; a 7360 × 4912 picture has 76 bytes per row, 373,314 in all.
  le(file, 14 + 40 + palette.size() + data.size(), 4);
  le(file, 0, 4);
  le(file, 14 + 40 + palette.size(), 4);
  le(file, 40, 4);
  le(file, width, 4);
  le(file, height, 4);
  le(file, 1, 2);
  le(file, 8, 2);
  le(file, 1, 4);  // RLE8
  le(file, data.size(), 4);
  le(file, 2835, 4);
  le(file, 2835, 4);
  le(file, 0, 4);
  le(file, 0, 4);
  return save(path, file + palette + data);
}

std::vector<uint8_t> zone_plate_rgb(uint32_t width, uint32_t height) {
  std::vector<uint8_t> rgb(size_t{width} * height * 3);
  const double cx = width / 2.0;
  const double cy = height / 2.0;
  const double n = std::min(width, height);  // the local frequency r / n reaches 0.5 at r = n / 2
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      // Cosine runs from -1 to 1, so the value stays within 0 to 255; the centre, where r is 0, is
      // white. For 4000 × 3000, n is 3000 and the top and bottom edges lie at r = 1500.
      const auto v = static_cast<uint8_t>(std::lround(127.5 + 127.5 * std::cos(std::numbers::pi * r2 / n)));
      uint8_t* p = &rgb[(size_t{y} * width + x) * 3];
      p[0] = p[1] = p[2] = v;
    }
  }
  return rgb;
}

}  // namespace bench
