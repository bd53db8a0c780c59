#include "platform/window/web_window.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FitFirstSize, FitsTheConfiguredSizesIntoTheWorkArea) {
  WindowConfig config;
  config.width = 1520;
  config.height = 860;
  config.min_width = 1200;
  config.min_height = 720;
  struct Case {
    int area_width, area_height;
    WindowSizes want;
  };
  const Case cases[] = {
      {1920, 1080, {1520, 860, 1200, 720}},  // room enough: as configured
      {1536, 900, {1520, 860, 1200, 720}},   // exactly the size and its frame
      {1366, 728, {1350, 688, 1200, 688}},   // a laptop with a task bar
      {1366, 768, {1350, 728, 1200, 720}},
      {1280, 720, {1264, 680, 1200, 680}},
      {1024, 600, {1008, 560, 1008, 560}},   // smaller than the minimum
      {10, 10, {1, 1, 1, 1}},
      {0, 0, {1520, 860, 1200, 720}},        // unknown work area
  };
  for (const Case& c : cases) {
    const WindowSizes got = fit_first_size(config, c.area_width, c.area_height);
    SCOPED_TRACE(testing::Message() << c.area_width << "x" << c.area_height);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
    EXPECT_EQ(got.min_width, c.want.min_width);
    EXPECT_EQ(got.min_height, c.want.min_height);
  }
}

}  // namespace
}  // namespace platform
