#include "generation/images/fit_picture.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>

#include "base/test_folder.h"
#include "generation/images/test_pictures.h"

namespace image_placeholders {
namespace {

using FitPictureTest = base::FolderTest;

// A black grey-scale PNG of `width` × `height`, compressed row by row.
void write_grey_png(const std::filesystem::path& path, uint32_t width, uint32_t height) {
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return be32(static_cast<uint32_t>(data.size())) + body +
           be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  z_stream z{};
  deflateInit(&z, 1);
  std::string row(width + 1, '\0');
  std::string idat;
  char out[1 << 16];
  for (uint32_t y = 0; y <= height; ++y) {
    z.next_in = reinterpret_cast<Bytef*>(row.data());
    z.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
      idat.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  std::ofstream(path, std::ios::binary) << std::string("\x89PNG\r\n\x1A\n", 8)
                                        << chunk("IHDR", be32(width) + be32(height) + std::string("\x08\0\0\0\0", 5))
                                        << chunk("IDAT", idat) << chunk("IEND", "");
}

struct Decoded {
  size_t width = 0;
  size_t height = 0;
  std::string format;
  Magick::ColorRGB at(double x, double y) const { return image.pixelColor(static_cast<ssize_t>(x), static_cast<ssize_t>(y)); }
  Magick::Image image;
};

Decoded decode(const std::string& jpeg) {
  Decoded d;
  d.image.read(Magick::Blob(jpeg.data(), jpeg.size()));
  d.width = d.image.columns();
  d.height = d.image.rows();
  d.format = d.image.magick();
  return d;
}

bool near(const Magick::ColorRGB& c, double r, double g, double b) {
  return std::abs(c.red() - r) < 0.15 && std::abs(c.green() - g) < 0.15 && std::abs(c.blue() - b) < 0.15;
}

TEST_F(FitPictureTest, FitsEveryFormatOntoAWhiteCanvasOfTheFrame) {
  for (const char* format : {"JPEG", "PNG", "TIFF", "WEBP", "BMP"}) {
    SCOPED_TRACE(format);
    const auto path = dir_ / (std::string("picture.") + format);  // the extension is no guide
    testing::write_picture(path, format, 400, 300);
    auto jpeg = fit_picture(path, 3, 4);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    const Decoded d = decode(*jpeg);
    EXPECT_EQ(d.format, "JPEG");
    EXPECT_EQ(d.width, 1200u);
    EXPECT_EQ(d.height, 1600u);
    EXPECT_TRUE(near(d.at(10, 10), 1, 1, 1));            // white canvas
    EXPECT_TRUE(near(d.at(450, 800), 1, 0, 0));          // the picture, kept at 400 × 300 and centred
    EXPECT_TRUE(near(d.at(750, 800), 0, 0, 1));
    EXPECT_TRUE(near(d.at(1190, 800), 1, 1, 1));
    EXPECT_EQ(d.image.type(), Magick::TrueColorType);
    EXPECT_TRUE(d.image.exifProfile().length() == 0);    // no metadata
  }
}

TEST_F(FitPictureTest, TurnsUprightShrinksAndWhitensTransparency) {
  const auto rotated = dir_ / "rotated.jpg";
  testing::write_oriented_jpeg(rotated, 800, 600, 6);  // rotate 90° clockwise
  auto jpeg = fit_picture(rotated, 0, 0);
  ASSERT_TRUE(jpeg.ok()) << jpeg.error();
  Decoded d = decode(*jpeg);
  EXPECT_EQ(d.width, 600u);
  EXPECT_EQ(d.height, 800u);
  EXPECT_TRUE(near(d.at(300, 100), 1, 0, 0));  // the left half (red) is now on top
  EXPECT_TRUE(near(d.at(300, 700), 0, 0, 1));

  const auto big = dir_ / "big.png";
  testing::write_picture(big, "PNG", 2000, 1500, /*transparent=*/true);
  jpeg = fit_picture(big, 16, 9);
  ASSERT_TRUE(jpeg.ok()) << jpeg.error();
  d = decode(*jpeg);
  EXPECT_EQ(d.width, 1600u);
  EXPECT_EQ(d.height, 900u);
  EXPECT_TRUE(near(d.at(400, 450), 1, 0, 0));
  EXPECT_TRUE(near(d.at(1100, 450), 1, 1, 1));  // transparent became white, not black
}

TEST_F(FitPictureTest, RefusesWhatItCannotUse) {
  testing::write_picture(dir_ / "a.gif", "GIF", 10, 10);
  std::ofstream(dir_ / "a.pdf") << "%PDF-1.4\n%...";
  std::ofstream(dir_ / "a.txt") << "просто текст";
  std::ofstream(dir_ / "broken.jpg") << "\xFF\xD8\xFF\xE0 not really";
  write_grey_png(dir_ / "huge.png", 10001, 10000);  // just over 100 megapixels
  const std::pair<const char*, const char*> cases[] = {
      {"missing.jpg", "не удалось открыть файл: No such file or directory"},
      {"a.gif", "не удалось прочитать изображение: "},
      {"a.pdf", "не удалось прочитать изображение: "},
      {"a.txt", "не удалось прочитать изображение: "},
      {"broken.jpg", "не удалось "},
      {"huge.png", "не удалось декодировать изображение: изображение больше 100 мегапикселей"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    auto jpeg = fit_picture(dir_ / name, 1, 1);
    ASSERT_FALSE(jpeg.ok());
    EXPECT_EQ(jpeg.error().rfind(text, 0), 0u) << jpeg.error();
  }
}

}  // namespace
}  // namespace image_placeholders
