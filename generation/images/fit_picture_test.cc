/*
 * Runs the whole conversion on real files in a test folder and decodes the resulting JPEG with
 * Magick++ to look at its size and at chosen pixels. Most pictures have a red left half and a
 * right half that is blue or transparent, so one sample in each half shows turning, placement and
 * blending on white. Refusals are checked by the start of their message. Pictures come from shared
 * helpers, from Magick++ directly or, where a header must claim something unusual, from bytes
 * written by hand.
 */
#include "generation/images/fit_picture.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "base/test_folder.h"
#include "generation/images/test_pictures.h"

namespace image_placeholders {
namespace {

using FitPictureTest = base::FolderTest;

// A black grey-scale PNG of `width` × `height`, compressed row by row; with
// `interlaced`, only its header says so (the data is as long as a plain one).
void write_grey_png(const std::filesystem::path& path, uint32_t width, uint32_t height, bool interlaced = false) {
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // A PNG chunk's length counts the data alone, while its CRC covers the type and the data.
  auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return be32(static_cast<uint32_t>(data.size())) + body +
           be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  z_stream z{};
  deflateInit(&z, 1);
  // A filter byte of 0, meaning no filter, followed by one zero byte for each black pixel.
  std::string row(width + 1, '\0');
  std::string idat;
  char out[1 << 16];
  // The bound is inclusive: the extra pass supplies no input and calls `deflate` with Z_FINISH to
  // flush what zlib still holds.
  for (uint32_t y = 0; y <= height; ++y) {
    z.next_in = reinterpret_cast<Bytef*>(row.data());
    z.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
    // A completely filled output buffer may mean more is pending, so `deflate` is called again
    // until it leaves some room.
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
      idat.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  // After the sizes, IHDR holds bit depth 8, colour type 0 for grey, two zero method bytes and the
  // interlace flag. The strings with NUL bytes need explicit lengths, or they would end at the
  // first one.
  std::ofstream(path, std::ios::binary) << std::string("\x89PNG\r\n\x1A\n", 8)
                                        << chunk("IHDR", be32(width) + be32(height) + std::string("\x08\0\0\0", 4) + (interlaced ? "\x01" : std::string(1, '\0')))
                                        << chunk("IDAT", idat) << chunk("IEND", "");
}

struct Decoded {
  size_t width = 0;
  size_t height = 0;
  std::string format;
  Magick::ColorRGB at(double x, double y) const { return image.pixelColor(static_cast<ssize_t>(x), static_cast<ssize_t>(y)); }
  Magick::Image image;
};

// Reads the bytes back with Magick++, so the result is judged by a reader other than the code
// under test.
Decoded decode(const std::string& jpeg) {
  Decoded d;
  d.image.read(Magick::Blob(jpeg.data(), jpeg.size()));
  d.width = d.image.columns();
  d.height = d.image.rows();
  d.format = d.image.magick();
  return d;
}

// Channels run from 0 to 1. The tolerance of 0.15 absorbs JPEG loss but still separates red, blue
// and white.
bool near(const Magick::ColorRGB& c, double r, double g, double b) {
  return std::abs(c.red() - r) < 0.15 && std::abs(c.green() - g) < 0.15 && std::abs(c.blue() - b) < 0.15;
}

TEST_F(FitPictureTest, FitsEveryFormatOntoAWhiteCanvasOfTheFrame) {
  for (const char* format : {"JPEG", "PNG", "TIFF", "TIFF64", "WEBP", "BMP"}) {  // TIFF64: BigTIFF
    SCOPED_TRACE(format);
    const auto path = dir_ / (std::string("picture.") + format);  // the extension is no guide
    testing::write_picture(path, format, 400, 300);
    // The 3 : 4 frame gives a 1200 × 1600 canvas. The picture keeps its 400 × 300 pixels and
    // covers x from 400 to 799 and y from 650 to 949, so x = 450 lies in its left half and x = 750
    // in its right.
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
  const auto rotated_tiff = dir_ / "rotated.tiff";     // the same told by the TIFF's own tag
  {
    Magick::Image image;
    image.read(rotated.string());
    // RightTop is the Magick++ name for orientation 6. Only the tag is set and the pixels stay as
    // stored, so the TIFF must come out like the JPEG.
    image.orientation(Magick::RightTopOrientation);
    image.write(rotated_tiff.string());
  }
  base::Result<std::string> jpeg = std::string();
  Decoded d;
  for (const auto& path : {rotated, rotated_tiff}) {
    SCOPED_TRACE(path);
    // A frame of 0 × 0 is unusable, so the canvas takes the upright picture's own size of 600 ×
    // 800, with no margins.
    jpeg = fit_picture(path, 0, 0);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    d = decode(*jpeg);
    EXPECT_EQ(d.width, 600u);
    EXPECT_EQ(d.height, 800u);
    EXPECT_TRUE(near(d.at(300, 100), 1, 0, 0));  // the left half (red) is now on top
    EXPECT_TRUE(near(d.at(300, 700), 0, 0, 1));
  }

  const auto big = dir_ / "big.png";
  testing::write_picture(big, "PNG", 2000, 1500, /*transparent=*/true);
  // The scale is min(1600 / 2000, 900 / 1500) = 0.6, which makes the picture 1200 × 900 and starts
  // it at x = 200. The sample at x = 1100 is therefore inside the transparent half; the white
  // margin begins only at 1400.
  jpeg = fit_picture(big, 16, 9);
  ASSERT_TRUE(jpeg.ok()) << jpeg.error();
  d = decode(*jpeg);
  EXPECT_EQ(d.width, 1600u);
  EXPECT_EQ(d.height, 900u);
  EXPECT_TRUE(near(d.at(400, 450), 1, 0, 0));
  EXPECT_TRUE(near(d.at(1100, 450), 1, 1, 1));  // transparent became white, not black
}

// Each file is meant to fail at a particular stage, and the expected text shows which one:
// opening, recognising, reading the header or decoding.
TEST_F(FitPictureTest, RefusesWhatItCannotUse) {
  testing::write_picture(dir_ / "a.gif", "GIF", 10, 10);
  std::ofstream(dir_ / "a.pdf") << "%PDF-1.4\n%...";
  std::ofstream(dir_ / "a.ico", std::ios::binary) << std::string("\0\0\1\0\1\0\x10\x10", 8);
  std::ofstream(dir_ / "a.txt") << "просто текст";
  std::ofstream(dir_ / "text.jpg") << "просто текст";  // no signature: the extension decides
  std::ofstream(dir_ / "text.png") << "просто текст";
  std::ofstream(dir_ / "broken.jpg") << "\xFF\xD8\xFF\xE0 not really";
  write_grey_png(dir_ / "huge.png", 10001, 10000);  // just over 100 megapixels
  write_grey_png(dir_ / "long.png", 65536, 2);      // small, but too long for the resampler's tables
  // 8001 × 8001 is 64,016,001 pixels, just past the interlaced limit and well below the general
  // one of 100 million.
  write_grey_png(dir_ / "interlaced.png", 8001, 8001, /*interlaced=*/true);
  write_grey_png(dir_ / "claims.png", 8000, 8000);
  // The rows need 8000 × 8001 = 64,008,000 bytes, and deflate expands its input about 1032 times
  // at most, so the file's length alone disproves the header.
  std::filesystem::resize_file(dir_ / "claims.png", 40000);  // holds no more than 41 MB of rows
  ASSERT_TRUE(testing::write_photo_png(dir_ / "cut.png", 400, 300, /*alpha=*/false));
  // Unlike the file above, this one is expected to be refused for ending early, not for being too
  // short for its header.
  std::filesystem::resize_file(dir_ / "cut.png", std::filesystem::file_size(dir_ / "cut.png") / 2);
  auto le32 = [](uint32_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)}; };
  // Only the header: the animation flag of an extended file; a lossless frame of 7000 × 7000.
  std::ofstream(dir_ / "animated.webp", std::ios::binary)
      << "RIFF" << le32(22) << "WEBPVP8X" << le32(10) << std::string("\x02\0\0\0\x3F\0\0\x3F\0\0", 10);
  // After the 0x2F signature byte a lossless WebP packs width - 1 and height - 1 into 14 bits
  // each, hence 6999 twice. That makes 49 megapixels, above the limit of 40. The last NUL pads the
  // 5-byte chunk to an even length.
  std::ofstream(dir_ / "lossless.webp", std::ios::binary)
      << "RIFF" << le32(18) << "WEBPVP8L" << le32(5) << "\x2F" << le32(6999 | 6999u << 14) << std::string(1, '\0');
  const std::pair<const char*, const char*> cases[] = {
      {"missing.jpg", "не удалось открыть файл: файл или папка не найдены (No such file or directory)"},
      {"a.gif", "не удалось прочитать изображение: формат GIF не поддерживается"},
      {"a.pdf", "не удалось прочитать изображение: формат PDF не поддерживается"},
      {"a.ico", "не удалось прочитать изображение: формат ICO не поддерживается"},
      {"a.txt", "не удалось прочитать изображение: формат файла не распознан"},
      {"text.jpg", "не удалось прочитать изображение: это не файл JPEG"},
      {"text.png", "не удалось прочитать изображение: это не файл PNG"},
      {"broken.jpg", "не удалось "},
      {"huge.png", "не удалось декодировать изображение: изображение больше 100 мегапикселей"},
      {"long.png", "не удалось декодировать изображение: сторона изображения больше 65535 пикселей"},
      {"interlaced.png", "не удалось декодировать изображение: чересстрочный PNG больше 64 мегапикселей не поддерживается"},
      {"claims.png", "не удалось декодировать изображение: файл повреждён: его данных меньше, чем нужно для изображения"},
      {"cut.png", "не удалось декодировать изображение: файл повреждён: он обрывается раньше конца изображения"},
      {"animated.webp", "не удалось прочитать изображение: анимированный WebP не поддерживается"},
      {"lossless.webp", "не удалось декодировать изображение: WebP без потерь больше 40 мегапикселей не поддерживается"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    auto jpeg = fit_picture(dir_ / name, 1, 1);
    ASSERT_FALSE(jpeg.ok());
    // `rfind` from position 0 can match only at the start, so this is a prefix test. It lets
    // broken.jpg leave open which stage refuses it.
    EXPECT_EQ(jpeg.error().rfind(text, 0), 0u) << jpeg.error();
  }
}

// A folder, a FIFO without a writer and a socket are refused at once: opening
// or reading them must not wait.
TEST_F(FitPictureTest, RefusesWhatIsNotARegularFileWithoutWaiting) {
  // A folder whose name ends in .jpg shows that the file type is checked before the extension has
  // a say.
  std::filesystem::create_directory(dir_ / "folder.jpg");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.jpg").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir_ / "socket.jpg").string();
  // `sun_path` is a fixed array, so the length is checked before the copy; the strict comparison
  // leaves room for the terminating zero.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The FIFO and /dev/zero can be opened and are refused by their file type, while the socket
  // already fails in `open`. Its text comes from the system, so only the prefix is compared.
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {dir_ / "folder.jpg", "не удалось открыть файл: это папка, а не файл (Is a directory)"},
      {dir_ / "fifo.jpg", "не удалось открыть файл: это не обычный файл"},
      {dir_ / "socket.jpg", "не удалось открыть файл: "},  // the system refuses to open it
      {"/dev/zero", "не удалось открыть файл: это не обычный файл"},
  };
  for (const auto& [path, text] : cases) {
    SCOPED_TRACE(path);
    auto jpeg = fit_picture(path, 1, 1);
    ASSERT_FALSE(jpeg.ok());
    EXPECT_EQ(jpeg.error().rfind(text, 0), 0u) << jpeg.error();
  }
  ::close(sock);
}

// Every pixel layout the decoders meet comes out in its own colours: CMYK and
// grey JPEGs; palette, 16-bit, grey-with-alpha and interlaced PNGs; CMYK,
// 16-bit, transparent and grey-with-alpha TIFFs; transparent
// WebPs; transparent, palette, 16-bit and run-length BMPs (stored bottom-up).
TEST_F(FitPictureTest, ReadsEveryPixelLayout) {
  // This test builds its images with Magick++ before it calls any helper, so it initialises the
  // library itself.
  Magick::InitializeMagick(nullptr);
  struct Case {
    const char* name;
    // Applied to the finished drawing just before it is written; it selects the pixel layout
    // through the image's type, depth or format options.
    std::function<void(Magick::Image&)> set_up;
    // Grey conversion loses the hues, so these cases check for equal channels and for halves that
    // still differ.
    bool grey;
    bool transparent;
  };
  const Case cases[] = {
      {"cmyk.jpg", [](Magick::Image& i) { i.colorSpace(Magick::CMYKColorspace); }, false, false},
      {"grey.jpg", [](Magick::Image& i) { i.type(Magick::GrayscaleType); }, true, false},
      {"palette.png", [](Magick::Image& i) { i.defineValue("png", "format", "png8"); }, false, true},
      {"deep.png", [](Magick::Image& i) { i.defineValue("png", "format", "png64"); }, false, true},
      {"grey-alpha.png", [](Magick::Image& i) { i.type(Magick::GrayscaleMatteType); }, true, true},
      {"interlaced.png", [](Magick::Image& i) { i.interlaceType(Magick::LineInterlace); }, false, true},
      {"cmyk.tiff", [](Magick::Image& i) { i.colorSpace(Magick::CMYKColorspace); }, false, false},
      {"deep.tiff", [](Magick::Image& i) { i.depth(16); }, false, false},
      {"alpha.tiff", [](Magick::Image&) {}, false, true},
      {"alpha.webp", [](Magick::Image& i) { i.defineValue("webp", "lossless", "true"); }, false, true},
      {"alpha.bmp", [](Magick::Image& i) { i.defineValue("bmp", "format", "bmp4"); }, false, true},
      {"palette.bmp", [](Magick::Image& i) { i.type(Magick::PaletteType); i.defineValue("bmp", "format", "bmp3"); },
       false, false},
      {"565.bmp", [](Magick::Image& i) { i.defineValue("bmp", "subtype", "RGB565"); }, false, false},
      {"grey-palette.bmp", [](Magick::Image& i) { i.type(Magick::GrayscaleType); i.defineValue("bmp", "format", "bmp3"); },
       true, false},
      {"rle.bmp", [](Magick::Image& i) { i.type(Magick::PaletteType); i.compressType(Magick::RLECompression); i.defineValue("bmp", "format", "bmp3"); },
       false, false},
      {"grey-alpha.tiff", [](Magick::Image& i) { i.type(Magick::GrayscaleMatteType); }, true, true},
      {"grey-alpha-16.tiff", [](Magick::Image& i) { i.type(Magick::GrayscaleMatteType); i.depth(16); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir_ / c.name;
    // The background becomes the right half, because the red rectangle covers only columns 0 to
    // 199.
    Magick::Image image(Magick::Geometry(400, 300), Magick::Color(c.transparent ? "#00000000" : "blue"));
    if (c.transparent) image.matte(true);
    image.fillColor("red");
    image.draw(Magick::DrawableRectangle(0, 0, 199, 300));
    c.set_up(image);
    image.write(path.string());
    // Without a frame a 400 × 300 picture keeps its size, so the samples below use the source
    // coordinates.
    auto jpeg = fit_picture(path, 0, 0);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    const Decoded d = decode(*jpeg);
    ASSERT_EQ(d.width, 400u);
    ASSERT_EQ(d.height, 300u);
    const Magick::ColorRGB left = d.at(100, 150);
    const Magick::ColorRGB right = d.at(300, 150);
    if (c.grey) {
      for (const Magick::ColorRGB& p : {left, right}) {
        EXPECT_NEAR(p.red(), p.green(), 0.02);
        EXPECT_NEAR(p.red(), p.blue(), 0.02);
      }
      // Guards against a decoder that returns one flat grey, which would satisfy the equal-channel
      // checks.
      EXPECT_GT(std::abs(left.red() - right.red()), 0.1);
    } else {
      EXPECT_TRUE(near(left, 1, 0, 0));
    }
    // Applies to grey pictures too: whatever grey lies under full transparency, the result must be
    // white.
    if (c.transparent) {
      EXPECT_TRUE(near(right, 1, 1, 1));
    } else if (!c.grey) {
      EXPECT_TRUE(near(right, 0, 0, 1));
    }
  }
}

// Rows are handed on in bands of sixteen: the last row arrives whether the
// height ends a band, starts one or fills every band in flight.
TEST_F(FitPictureTest, PlacesTheLastRowAtAnyHeight) {
  // With four bands of sixteen, 1 gives a single short band, 16 a full band and an empty one, 17 a
  // second band of one row, and 64 fills the ring before the empty band comes round to its first
  // slot.
  for (const size_t height : {1, 16, 17, 64}) {
    SCOPED_TRACE(height);
    const auto path = dir_ / ("rows" + std::to_string(height) + ".png");
    testing::write_picture(path, "PNG", 320, height);
    auto jpeg = fit_picture(path, 0, 0);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    const Decoded d = decode(*jpeg);
    ASSERT_EQ(d.height, height);
    // No height here exceeds 1600, so nothing is scaled and the last stored row is the last row of
    // the result.
    EXPECT_TRUE(near(d.at(10, static_cast<double>(height) - 1), 1, 0, 0));
    EXPECT_TRUE(near(d.at(310, static_cast<double>(height) - 1), 0, 0, 1));
  }
}

// Camera photos far beyond what the image library's own memory policy allows
// at full size go in, reduced while they are decoded.
TEST_F(FitPictureTest, TakesCameraSizedPhotos) {
  const auto jpeg_path = dir_ / "50mp.jpg";
  // 8660 × 5774 is about 50 megapixels. The scale is 1200 / 8660, or about 0.1386, which brings
  // the height to 800.
  ASSERT_TRUE(testing::write_photo_jpeg(jpeg_path, 8660, 5774, /*textured=*/false));
  auto jpeg = fit_picture(jpeg_path, 3, 4);
  ASSERT_TRUE(jpeg.ok()) << jpeg.error();
  Decoded d = decode(*jpeg);
  EXPECT_EQ(d.width, 1200u);
  EXPECT_EQ(d.height, 1600u);
  EXPECT_TRUE(near(d.at(10, 390), 1, 1, 1));  // the 1200 × 800 picture starts at y = 400
  EXPECT_TRUE(near(d.at(300, 800), 0.9, 0.16, 0.12));
  EXPECT_TRUE(near(d.at(900, 800), 0.08, 0.16, 0.86));

  const auto png_path = dir_ / "20mp.png";
  ASSERT_TRUE(testing::write_photo_png(png_path, 5472, 3648, /*alpha=*/true, /*textured=*/false));
  // 3648 × 1600 / 5472 is 1066.67, so the height rounds to 1067 and y = 1062 lies five rows from
  // the bottom.
  jpeg = fit_picture(png_path, 0, 0);
  ASSERT_TRUE(jpeg.ok()) << jpeg.error();
  d = decode(*jpeg);
  EXPECT_EQ(d.width, 1600u);
  EXPECT_EQ(d.height, 1067u);
  EXPECT_TRUE(near(d.at(400, 1060), 0.9, 0.16, 0.12));   // the opaque half
  EXPECT_TRUE(near(d.at(1200, 5), 0.08, 0.16, 0.86));    // opaque at the top
  EXPECT_TRUE(near(d.at(1200, 1062), 1, 1, 1));          // transparent at the bottom: white
}

}  // namespace
}  // namespace image_placeholders
