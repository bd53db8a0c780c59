/*
 * Compares whole geometries with expected ones for a table of picture sizes and frames, tracing
 * the inputs so that a failure names its case.
 */
#include "generation/images/fit_geometry.h"

#include <gtest/gtest.h>

namespace image_placeholders {
namespace {

TEST(FitGeometry, FitsPicturesToTheFrame) {
  struct Case {
    uint32_t w, h;
    int64_t cx, cy;
    FitGeometry out;
  };
  constexpr int64_t kInch = 914400;
  // In the first case the ratio 0.75 gives a 1200 × 1600 canvas, the scale is min(0.3, 0.533) =
  // 0.3, and y is (1600 - 900) / 2 = 350. In the last, 1 × 0.32 rounds to 0 and is raised to 1.
  const Case cases[] = {
      {4000, 3000, 2 * kInch, 8 * kInch / 3, {1200, 1600, 1200, 900, 0, 350}},   // frame 3 : 4
      {300, 200, 3, 4, {1200, 1600, 300, 200, 450, 700}},                       // never enlarged
      {3000, 2000, 3, 2, {1600, 1067, 1600, 1067, 0, 0}},                       // 1066.67 rounds up
      {640, 480, 16, 9, {1600, 900, 640, 480, 480, 210}},
      {100, 100, 1, 128, {13, 1600, 13, 13, 0, 793}},                           // 12.5 rounds to 13
      {100, 100, 128, 1, {1600, 13, 13, 13, 793, 0}},
      {4000, 3000, 0, 5, {1600, 1200, 1600, 1200, 0, 0}},                       // no usable frame
      {800, 600, -1, -1, {800, 600, 800, 600, 0, 0}},
      {3000, 4000, 1, 1, {1600, 1600, 1200, 1600, 200, 0}},                     // portrait in a square
      {5000, 1, 1, 1, {1600, 1600, 1600, 1, 0, 799}},                           // a sliver stays 1 high
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.cx << ":" << c.cy);
    EXPECT_EQ(fit_geometry(c.w, c.h, c.cx, c.cy), c.out);
  }
}

}  // namespace
}  // namespace image_placeholders
