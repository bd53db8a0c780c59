#include "generation/images/bmp_decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/test_folder.h"

namespace image_placeholders {
namespace {

using BmpDecoderTest = base::FolderTest;

void le(std::string& s, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP file: the file header, an info header of `header_size` bytes (its
// masks at 54 when long enough), then `after_header` (masks, palette) and
// the pixel data.
std::string bmp(uint32_t header_size, int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                const std::vector<uint32_t>& masks, const std::string& after_header, const std::string& pixels) {
  std::string info;
  le(info, header_size, 4);
  le(info, static_cast<uint32_t>(width), 4);
  le(info, static_cast<uint32_t>(height), 4);
  le(info, 1, 2);
  le(info, bits, 2);
  le(info, compression, 4);
  le(info, pixels.size(), 4);
  le(info, 2835, 4);
  le(info, 2835, 4);
  le(info, 0, 4);
  le(info, 0, 4);
  for (uint32_t m : masks) le(info, m, 4);
  info.resize(header_size, '\0');
  std::string file = "BM";
  le(file, 14 + info.size() + after_header.size() + pixels.size(), 4);
  le(file, 0, 4);
  le(file, 14 + info.size() + after_header.size(), 4);
  return file + info + after_header + pixels;
}

// 32-bit pixels, two a row: the left one red, the right one blue, each with
// `top` in the high byte.
std::string two_pixels_32(uint32_t rows, uint32_t top_left, uint32_t top_right) {
  std::string p;
  for (uint32_t y = 0; y < rows; ++y) {
    le(p, top_left << 24 | 0x00FF0000, 4);
    le(p, top_right << 24 | 0x000000FF, 4);
  }
  return p;
}

struct Decoded {
  std::string error;
  int orientation = 1;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> at(uint32_t x, uint32_t y) const { return {rows[y].begin() + 3 * x, rows[y].begin() + 3 * x + 3}; }
};

Decoded decode(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  Decoded d;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  {
    auto decoder = open_bmp(file);
    if (!decoder.ok()) {
      d.error = decoder.error();
    } else if (auto size = (*decoder)->start({1, 1}); !size.ok()) {
      d.error = size.error();
    } else {
      d.orientation = (*decoder)->orientation();
      for (uint32_t y = 0; y < size->height && d.error.empty(); ++y) {
        d.rows.emplace_back(size_t{size->width} * 3);
        if (auto st = (*decoder)->read_row(d.rows.back().data()); !st.ok()) d.error = st.error();
      }
    }
  }
  std::fclose(file);
  return d;
}

using Rgb = std::vector<uint8_t>;
const Rgb kRed = {255, 0, 0};
const Rgb kBlue = {0, 0, 255};
const Rgb kWhite = {255, 255, 255};

// Alpha is read only from bit fields with an alpha mask, and only when some
// pixel has any.
TEST_F(BmpDecoderTest, ReadsAlphaOnlyFromBitFieldsThatCarryIt) {
  const std::vector<uint32_t> masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  struct Case {
    const char* name;
    std::string file;
    Rgb left;
    Rgb right;
  };
  const Case cases[] = {
      {"V5 BI_RGB, unused byte 0, alpha mask in the header", bmp(124, 2, 2, 32, 0, masks, "", two_pixels_32(2, 0, 0)),
       kRed, kBlue},
      {"V4 BI_RGB, unused byte 255 on one side", bmp(108, 2, 2, 32, 0, masks, "", two_pixels_32(2, 255, 0)), kRed,
       kBlue},
      {"V5 bit fields with alpha", bmp(124, 2, 2, 32, 3, masks, "", two_pixels_32(2, 255, 0)), kRed, kWhite},
      {"V5 bit fields, alpha zero everywhere", bmp(124, 2, 2, 32, 3, masks, "", two_pixels_32(2, 0, 0)), kRed, kBlue},
      {"alpha bit fields after a 40-byte header",
       [&] {
         std::string m;
         for (uint32_t v : masks) le(m, v, 4);
         return bmp(40, 2, 2, 32, 6, {}, m, two_pixels_32(2, 255, 0));
       }(),
       kRed, kWhite},
      {"V5 BI_RGB 16-bit ignores 5-6-5 masks", [&] {
         std::string p;
         for (int y = 0; y < 2; ++y) {
           le(p, 0x7C00, 2);  // red in 5-5-5
           le(p, 0x001F, 2);
         }
         return bmp(124, 2, 2, 16, 0, {0xF800, 0x07E0, 0x001F, 0}, "", p);
       }(), kRed, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = decode(dir_ / "a.bmp", c.file);
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.at(0, 1), c.left);
    EXPECT_EQ(d.at(1, 1), c.right);
  }
}

// Run-length rows come bottom-up with orientation 4; deltas and early row
// ends leave white.
TEST_F(BmpDecoderTest, DecodesRunLengthData) {
  std::string palette;
  le(palette, 0x000000, 4);  // black
  le(palette, 0xFF0000, 4);  // red
  le(palette, 0x0000FF, 4);  // blue
  // 6 × 3, stored bottom-up:
  //   row 0: 3 red, 3 blue (runs), end of row
  //   row 1: absolute red blue red, then a delta one row down
  //   row 2, from x = 3: 2 blue, end of picture
  const std::string rle8 = std::string("\x03\x01\x03\x02\x00\x00", 6) + std::string("\x00\x03\x01\x02\x01\x00", 6) +
                           std::string("\x00\x02\x00\x01", 4) + std::string("\x02\x02\x00\x01", 4);
  // The same in four bits: runs alternate two nibbles; absolute data is
  // packed two a byte and padded to two bytes.
  const std::string rle4 = std::string("\x03\x11\x03\x22\x00\x00", 6) + std::string("\x00\x03\x12\x10", 4) +
                           std::string("\x00\x02\x00\x01", 4) + std::string("\x02\x22\x00\x01", 4);
  for (const auto& [bits, data] : {std::pair<uint16_t, std::string>{8, rle8}, {4, rle4}}) {
    SCOPED_TRACE(bits);
    std::string full_palette = palette;
    full_palette.resize(size_t{4} << bits, '\0');
    const Decoded d = decode(dir_ / "rle.bmp", bmp(40, 6, 3, bits, bits == 8 ? 1 : 2, {}, full_palette, data));
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.orientation, 4);
    const std::vector<Rgb> expected[] = {
        {kRed, kRed, kRed, kBlue, kBlue, kBlue},
        {kRed, kBlue, kRed, kWhite, kWhite, kWhite},
        {kWhite, kWhite, kWhite, kBlue, kBlue, kWhite},
    };
    for (uint32_t y = 0; y < 3; ++y) {
      for (uint32_t x = 0; x < 6; ++x) EXPECT_EQ(d.at(x, y), expected[y][x]) << x << ", " << y;
    }
  }
}

TEST_F(BmpDecoderTest, ReadsOs2HeadersAndRefusesWhatItCannotRead) {
  // OS/2 1.x: a 12-byte header with 16-bit sizes; one 24-bit row, padded.
  std::string os2 = "BM";
  le(os2, 14 + 12 + 8, 4);
  le(os2, 0, 4);
  le(os2, 26, 4);
  le(os2, 12, 4);
  le(os2, 2, 2);
  le(os2, 1, 2);
  le(os2, 1, 2);
  le(os2, 24, 2);
  os2 += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);
  const Decoded d = decode(dir_ / "os2.bmp", os2);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.at(0, 0), kRed);
  EXPECT_EQ(d.at(1, 0), kBlue);

  const std::string whole = bmp(40, 100, 100, 24, 0, {}, "", std::string(100 * 300, '\0'));
  const std::pair<std::string, const char*> cases[] = {
      {whole.substr(0, whole.size() / 2), "файл повреждён: он обрывается раньше конца изображения"},
      {bmp(40, 2, 2, 24, 4, {}, "", "\xFF\xD8\xFF"), "BMP со встроенным JPEG или PNG не поддерживается"},
      {bmp(40, 2, 2, 8, 1, {}, std::string(1024, '\0'), std::string("\x02\x01\x00\x00\x01", 5)),
       "файл повреждён: он обрывается раньше конца изображения"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(decode(dir_ / "bad.bmp", cases[i].first).error, cases[i].second);
  }
}

}  // namespace
}  // namespace image_placeholders
