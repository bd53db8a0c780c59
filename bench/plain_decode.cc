/*
 * Decodes a whole JPEG or PNG file to 8-bit pixels in the caller's vector, with no scaling, and
 * returns the pixel count. Both libraries report errors by a long jump back into the decode step,
 * which then returns false with the message already stored. Everything that needs releasing lives
 * in the caller's structs, whose destructors run on success and failure alike.
 */
#include "bench/plain_decode.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

namespace bench {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// `mgr` must stay the first member: libjpeg hands back a pointer to it, and the error handler
// casts that to the whole struct.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler doesn't return. The text is formatted before the jump, while
// the error details are at hand.
void jpeg_exit(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, e->message);
  std::longjmp(e->jump, 1);
}

struct Jpeg {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  std::vector<JSAMPLE>& pixels;
  ~Jpeg() { jpeg_destroy_decompress(&info); }
};

bool decode(Jpeg& j, std::FILE* file) {
  if (setjmp(j.errors.jump)) return false;
  jpeg_stdio_src(&j.info, file);
  jpeg_read_header(&j.info, TRUE);
  // Must come after the header is read, which sets a default, and before decompression starts,
  // which fixes the output format.
  j.info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&j.info);
  j.pixels.resize(size_t{j.info.output_width} * j.info.output_height * 3);
  while (j.info.output_scanline < j.info.output_height) {
    JSAMPROW row = &j.pixels[size_t{j.info.output_scanline} * j.info.output_width * 3];
    jpeg_read_scanlines(&j.info, &row, 1);
  }
  jpeg_finish_decompress(&j.info);
  return true;
}

void png_fail(png_structp png, png_const_charp message) {
  static_cast<std::string*>(png_get_error_ptr(png))->assign(message);
  png_longjmp(png, 1);
}

struct Png {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;
  std::vector<png_byte>& pixels;
  // Kept here and not as a local of the decode step, because a long jump would skip a local
  // vector's destructor.
  std::vector<png_bytep> rows;
  ~Png() { png_destroy_read_struct(&png, &info, nullptr); }
};

bool decode(Png& p, std::FILE* file) {
  if (setjmp(png_jmpbuf(p.png))) return false;
  png_init_io(p.png, file);
  png_read_info(p.png, p.info);
  // These turn palette, grey and 16-bit files into 8-bit RGB, with alpha where the file has
  // transparency. A row thus has 3 or 4 bytes per pixel, so the stride is asked for only after the
  // update below.
  png_set_expand(p.png);
  png_set_scale_16(p.png);
  png_set_gray_to_rgb(p.png);
  png_set_interlace_handling(p.png);
  png_read_update_info(p.png, p.info);
  const size_t stride = png_get_rowbytes(p.png, p.info);
  const size_t height = png_get_image_height(p.png, p.info);
  p.pixels.resize(stride * height);
  // The pointers go into `pixels`, so it must have its final size first.
  for (size_t y = 0; y < height; ++y) p.rows.push_back(&p.pixels[y * stride]);
  png_read_image(p.png, p.rows.data());
  png_read_end(p.png, nullptr);
  return true;
}

}  // namespace

base::Result<uint64_t> plain_jpeg_decode(const std::filesystem::path& path, std::vector<uint8_t>& pixels) {
  File file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return base::Error("cannot open " + path.string());
  Jpeg j{.pixels = pixels};
  // jpeg_std_error fills in every handler, so ours replaces error_exit only afterwards.
  j.info.err = jpeg_std_error(&j.errors.mgr);
  j.errors.mgr.error_exit = jpeg_exit;
  jpeg_create_decompress(&j.info);
  if (!decode(j, file.get())) return base::Error(j.errors.message);
  return uint64_t{j.info.output_width} * j.info.output_height;
}

base::Result<uint64_t> plain_png_decode(const std::filesystem::path& path, std::vector<uint8_t>& pixels) {
  File file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return base::Error("cannot open " + path.string());
  Png p{.message = {}, .pixels = pixels, .rows = {}};
  p.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &p.message, png_fail, nullptr);
  if (p.png == nullptr || (p.info = png_create_info_struct(p.png)) == nullptr) return base::Error("out of memory");
  if (!decode(p, file.get())) return base::Error(p.message);
  return uint64_t{png_get_image_width(p.png, p.info)} * png_get_image_height(p.png, p.info);
}

}  // namespace bench
