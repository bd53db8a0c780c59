// For tests and benchmarks: small picture files of every accepted format, made
// with the image library; a JPEG whose EXIF says how to turn it upright; and
// photo-sized JPEGs and PNGs written row by row with libjpeg-turbo and libpng,
// so that making a 50-megapixel photo takes little memory.
//
// Not thread-safe (the image library's set-up is done on first use).
#ifndef BLANKO_GENERATION_IMAGES_TEST_PICTURES_H_
#define BLANKO_GENERATION_IMAGES_TEST_PICTURES_H_

#include <Magick++.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace image_placeholders::testing {

// A `width` × `height` picture, red on its left half and blue on its right,
// written in `format` ("JPEG", "PNG", "TIFF", "WEBP", "BMP", "GIF"). With
// `transparent`, the right half is fully transparent instead (PNG).
inline void write_picture(const std::filesystem::path& path, const std::string& format, size_t width,
                          size_t height, bool transparent = false) {
  Magick::InitializeMagick(nullptr);
  Magick::Image image(Magick::Geometry(width, height), Magick::Color(transparent ? "#00000000" : "blue"));
  if (transparent) image.matte(true);
  image.fillColor("red");
  image.draw(Magick::DrawableRectangle(0, 0, static_cast<double>(width) / 2 - 1, static_cast<double>(height)));
  image.magick(format);
  image.write(path.string());
}

// A JPEG written with an EXIF segment whose Orientation is `orientation`.
inline void write_oriented_jpeg(const std::filesystem::path& path, size_t width, size_t height,
                                uint16_t orientation) {
  write_picture(path, "JPEG", width, height);
  std::ifstream in(path, std::ios::binary);
  std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // APP1: "Exif\0\0", a big-endian TIFF header, one IFD with one SHORT entry.
  const std::string tiff = std::string("MM\0*\0\0\0\x08", 8) + std::string("\0\x01", 2) +
                           std::string("\x01\x12\0\x03\0\0\0\x01", 8) +
                           std::string{static_cast<char>(orientation >> 8), static_cast<char>(orientation & 0xFF)} +
                           std::string("\0\0", 2) + std::string("\0\0\0\0", 4);
  const std::string payload = std::string("Exif\0\0", 6) + tiff;
  const size_t length = payload.size() + 2;
  const std::string app1 = std::string("\xFF\xE1") + static_cast<char>(length >> 8) +
                           static_cast<char>(length & 0xFF) + payload;
  jpeg.insert(2, app1);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << jpeg;
}

// A photo-sized picture, red on its left half and blue on its right; with
// `textured`, every pixel also gets a little noise, so the encoders and
// decoders work as hard as on a real photo. With `alpha` (PNG only), the
// right half fades from opaque at the top to transparent at the bottom.
// Returns false when the file cannot be written. photo_row makes row `y`.
inline void photo_row(std::vector<uint8_t>& row, size_t width, size_t height, size_t y, bool textured, bool alpha) {
  const size_t channels = alpha ? 4 : 3;
  row.resize(width * channels);
  uint32_t noise = static_cast<uint32_t>(y) * 2654435761u + 1;
  for (size_t x = 0; x < width; ++x) {
    uint8_t* p = &row[x * channels];
    const bool left = x < width / 2;
    int shade = 0;
    if (textured) {
      noise = noise * 1664525u + 1013904223u;
      shade = static_cast<int>(noise >> 27) - 16;
    }
    p[0] = static_cast<uint8_t>(left ? 230 + shade / 2 : 20 + shade);
    p[1] = static_cast<uint8_t>(40 + shade);
    p[2] = static_cast<uint8_t>(left ? 30 + shade : 220 + shade / 2);
    if (alpha) p[3] = static_cast<uint8_t>(left ? 255 : 255 - 255 * y / (height > 1 ? height - 1 : 1));
  }
}

inline bool write_photo_jpeg(const std::filesystem::path& path, size_t width, size_t height, bool textured = true) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // a failure here ends the test program
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 92, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row;
  for (size_t y = 0; y < height; ++y) {
    photo_row(row, width, height, y, textured, false);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

inline bool write_photo_png(const std::filesystem::path& path, size_t width, size_t height, bool alpha,
                            bool textured = true) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row;
  for (size_t y = 0; y < height; ++y) {
    photo_row(row, width, height, y, textured, alpha);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace image_placeholders::testing

#endif  // BLANKO_GENERATION_IMAGES_TEST_PICTURES_H_
