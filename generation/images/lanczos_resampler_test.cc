/*
 * Checks the resampler against ImageMagick's own Lanczos resize on a detailed picture, then
 * against two results known exactly: a flat colour stays flat and an unchanged size returns its
 * input. Both tests go through resample, which feeds the rows and checks the callback's order.
 */
#include "generation/images/lanczos_resampler.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace image_placeholders {
namespace {

struct Picture {
  uint32_t width;
  uint32_t height;
  std::vector<uint8_t> rgb;
};

Picture resample(const Picture& in, uint32_t width, uint32_t height) {
  Picture out{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  uint32_t next = 0;
  // The callback writes into out and next by reference, so both are declared before the resampler
  // and outlive it.
  LanczosResampler resampler(in.width, in.height, width, height, [&](uint32_t y, const uint8_t* row) {
    EXPECT_EQ(y, next++);  // every row once, in order
    std::copy_n(row, size_t{width} * 3, &out.rgb[size_t{y} * width * 3]);
  });
  for (uint32_t y = 0; y < in.height; ++y) resampler.push(&in.rgb[size_t{y} * in.width * 3]);
  EXPECT_EQ(next, height);
  return out;
}

// A picture of noise over a diagonal gradient: every filter lobe matters.
Picture busy_picture(uint32_t width, uint32_t height) {
  Picture p{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  uint32_t seed = 7;
  for (size_t i = 0; i < p.rgb.size(); ++i) {
    // The fixed seed and wrapping unsigned arithmetic give the same noise on every run.
    seed = seed * 1103515245u + 12345u;
    // The gradient reaches at most 127 and the top seven bits of seed at most 127, so the sum
    // stays within 254 and never wraps in the byte.
    p.rgb[i] = static_cast<uint8_t>((i / 3 % width + i / 3 / width) * 255 / (width + height) / 2 + (seed >> 25));
  }
  return p;
}

TEST(LanczosResampler, MatchesTheImageLibrarysLanczosResize) {
  const Picture in = busy_picture(97, 61);
  Magick::InitializeMagick(nullptr);
  const struct {
    uint32_t width;
    uint32_t height;
  } sizes[] = {{40, 25}, {97, 20}, {13, 61}, {1, 1}, {96, 60}};
  // 97x20 and 13x61 each keep one dimension and so take the copy path along it.
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    const Picture ours = resample(in, s.width, s.height);
    Magick::Image image(in.width, in.height, "RGB", Magick::CharPixel, in.rgb.data());
    image.filterType(Magick::LanczosFilter);
    Magick::Geometry size(s.width, s.height);
    // Makes the resize ignore proportions; otherwise the result would be fitted inside the box and
    // its size could differ from ours.
    size.aspect(true);
    image.resize(size);
    std::vector<uint8_t> theirs(ours.rgb.size());
    image.write(0, 0, s.width, s.height, "RGB", Magick::CharPixel, theirs.data());
    int worst = 0;
    for (size_t i = 0; i < theirs.size(); ++i) worst = std::max(worst, std::abs(ours.rgb[i] - theirs[i]));
    EXPECT_LE(worst, 2);
  }
}

TEST(LanczosResampler, KeepsFlatColourAndCopiesAnUnchangedSize) {
  Picture flat{300, 200, {}};
  for (size_t i = 0; i < size_t{300} * 200; ++i) flat.rgb.insert(flat.rgb.end(), {200, 30, 90});
  // Weights that did not sum to 1 would shift these values, so equality is exact here.
  const Picture small = resample(flat, 7, 123);
  for (size_t i = 0; i < small.rgb.size(); i += 3) {
    ASSERT_EQ(small.rgb[i], 200);
    ASSERT_EQ(small.rgb[i + 1], 30);
    ASSERT_EQ(small.rgb[i + 2], 90);
  }
  const Picture busy = busy_picture(31, 17);
  EXPECT_EQ(resample(busy, 31, 17).rgb, busy.rgb);
}

}  // namespace
}  // namespace image_placeholders
