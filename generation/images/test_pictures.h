// For tests: small picture files of every accepted format, made with the
// image library, and a JPEG whose EXIF says how to turn it upright.
//
// Not thread-safe (the image library's set-up is done on first use).
#ifndef BLANKO_GENERATION_IMAGES_TEST_PICTURES_H_
#define BLANKO_GENERATION_IMAGES_TEST_PICTURES_H_

#include <Magick++.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace image_placeholders::testing

#endif  // BLANKO_GENERATION_IMAGES_TEST_PICTURES_H_
