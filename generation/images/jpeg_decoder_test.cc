/*
 * Encodes JPEG files in memory, damages or lengthens them byte by byte, and checks which error, if
 * any, the decoder gives. Most cases go from encode() through save() to decode_all(), which opens
 * the file, starts the decoder and reads its rows, as a caller would. The last test goes through
 * fit_picture instead, to show that a very large progressive photo gets past the memory limit.
 */
#include "generation/images/jpeg_decoder.h"

#include <gtest/gtest.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "base/test_folder.h"
#include "generation/images/fit_picture.h"

namespace image_placeholders {
namespace {

using JpegDecoderTest = base::FolderTest;

struct Shape {
  uint32_t width;
  uint32_t height;
  int components;  // 1 grey, 3 YCbCr without subsampling
  bool progressive;
};

// A JPEG of a horizontal gradient, encoded in memory.
std::string encode(const Shape& s) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer itself and leaves it to the caller, hence the free() after
  // the bytes are copied.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = s.width;
  info.image_height = s.height;
  info.input_components = s.components;
  info.in_color_space = s.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  // The defaults halve the chroma resolution of a colour picture; factors of 1 give each component
  // its full number of blocks. This has to follow jpeg_set_defaults, which would overwrite it.
  for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  if (s.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t{s.width} * s.components);
  // Dividing by the component count first gives all samples of a pixel one value: pixel 2048 of
  // 4096 becomes 2048 * 255 / 4096 = 127.
  for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<uint8_t>(x / s.components * 255 / s.width);
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string jpeg(reinterpret_cast<char*>(out), size);
  std::free(out);
  return jpeg;
}

// The offset of the last SOS marker of a JPEG.
size_t last_scan(const std::string& jpeg) {
  size_t at = 0;
  // Starts after the two bytes of the SOI marker. Inside coded data a 0xFF byte is followed by a
  // stuffed zero or a restart marker, so it cannot pass for an SOS.
  for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (static_cast<uint8_t>(jpeg[i]) == 0xFF && static_cast<uint8_t>(jpeg[i + 1]) == 0xDA) at = i;
  }
  return at;
}

// The JPEG with its last scan repeated until it has `scans` scans in all.
std::string with_scans(const std::string& jpeg, int scans_now, int scans) {
  const size_t scan = last_scan(jpeg);
  const size_t eoi = jpeg.size() - 2;
  std::string out = jpeg.substr(0, eoi);
  // The copy starts at the SOS marker and brings no Huffman table along; the decoder still holds
  // the one read before the original scan.
  for (int i = scans_now; i < scans; ++i) out += jpeg.substr(scan, eoi - scan);
  return out + jpeg.substr(eoi);
}

std::string save(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // anyone opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Opens and decodes every row; the first error, or empty.
std::string decode_all(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  auto decoder = open_jpeg(file);
  std::string error;
  if (!decoder.ok()) {
    error = decoder.error();
  } else if (auto rows = (*decoder)->start({1, 1}); !rows.ok()) {
    error = rows.error();
  } else {
    // Three bytes a pixel even for a grey file, because rows come out as RGB.
    std::vector<uint8_t> row(size_t{rows->width} * 3);
    for (uint32_t y = 0; y < rows->height && error.empty(); ++y) {
      if (auto st = (*decoder)->read_row(row.data()); !st.ok()) error = st.error();
    }
  }
  decoder = base::Error(std::string());  // closes the decoder before the file
  std::fclose(file);
  return error;
}

TEST_F(JpegDecoderTest, CapsTheScansOfAProgressiveFileAndAnswersAtOnce) {
  const std::string plain = encode({4096, 4096, 1, true});  // six scans
  struct Case {
    int scans;
    const char* error;
  };
  // The six scans visit 1 + 5 + 58 + 63 + 1 + 63 = 191 coefficients a block, and each repeat adds
  // 63. Twelve scans make 569, under the cap of 64 * 12 = 768; with 1000 the cap is passed at scan
  // 16, by 821.
  for (const Case& c : {Case{12, ""}, Case{1000, "в файле слишком много проходов, такой JPEG не читается"}}) {
    SCOPED_TRACE(c.scans);
    const auto path = dir_ / "scans.jpg";
    save(path, with_scans(plain, 6, c.scans));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(decode_all(path), c.error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST_F(JpegDecoderTest, RefusesDamagedFilesAndHeadersThatClaimTooMuch) {
  const std::string baseline = encode({640, 480, 3, false});
  const std::string progressive = encode({640, 480, 3, true});
  // A small progressive file whose frame claims 9433 × 9433 pixels.
  std::string claiming = encode({64, 64, 1, true});
  const size_t sof = claiming.find("\xFF\xC2");
  // After the SOF2 marker come two bytes of length and one of precision, so the height is at
  // offsets 5 and 6 and the width at 7 and 8, high byte first. The claim makes 1180 x 1180 =
  // 1392400 blocks: about 170 MiB of coefficients, within the limit, but at a bit a block the file
  // would need 174050 bytes, far more than it has.
  claiming[sof + 5] = claiming[sof + 7] = static_cast<char>(9433 >> 8);
  claiming[sof + 6] = claiming[sof + 8] = static_cast<char>(9433 & 0xFF);
  const std::string truncated = "файл повреждён: он обрывается раньше конца изображения";
  const std::pair<std::string, std::string> cases[] = {
      {baseline.substr(0, baseline.size() / 2), truncated},
      {progressive.substr(0, progressive.size() / 2), truncated},
      {claiming, truncated},
      {"\xFF\xD8\xFF\xE0 not really", "файл JPEG повреждён"},
      {baseline, ""},
      {progressive, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto path = dir_ / "case.jpg";
    save(path, cases[i].first);
    EXPECT_EQ(decode_all(path), cases[i].second);
  }
}

// A full-frame camera photo saved as progressive without chroma subsampling
// keeps 45 megapixels of coefficients, and goes in.
TEST_F(JpegDecoderTest, TakesAFullFrameProgressivePhotoWithoutSubsampling) {
  const auto path = dir_ / "45mp.jpg";
  // 1024 x 683 blocks in three components at 128 bytes each take about 256 MiB, below the 288 MiB
  // of kMaxCoefficientBytes.
  save(path, encode({8192, 5464, 3, true}));
  auto jpeg = fit_picture(path, 0, 0);
  EXPECT_TRUE(jpeg.ok()) << jpeg.error();
}

}  // namespace
}  // namespace image_placeholders
