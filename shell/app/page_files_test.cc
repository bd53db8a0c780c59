/*
 * Builds the window configuration from the built-in page files and looks them up by request path,
 * checking each media type and a fragment of the contents, so that an empty or swapped file fails.
 */
#include "shell/app/page_files.h"

#include <gtest/gtest.h>

#include "shell/app/main_window.h"

namespace app {
namespace {

TEST(PageFiles, ThePageIsBuiltInWithItsMediaTypes) {
  const platform::WindowConfig config = main_window_config(page_files());
  struct Case {
    const char* request;
    const char* media_type;
    const char* contains;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8", "<meta charset=\"utf-8\">"},
      {"app.js", "text/javascript; charset=utf-8", "function boot()"},
      {"/styles.css", "text/css; charset=utf-8", ".sidebar"},
  };
  // The lookup must work with or without a leading slash: "app.js" has none, the other two
  // requests do.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const platform::PageFile* file = platform::find_page_file(config.files, c.request);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->media_type, c.media_type);
    EXPECT_NE(file->bytes.find(c.contains), std::string_view::npos);
  }
  EXPECT_EQ(platform::find_page_file(config.files, "/tests/harness.mjs"), nullptr);
  EXPECT_EQ(platform::find_page_file(config.files, "/missing.html"), nullptr);
  EXPECT_EQ(config.page, "index.html");
  // Four bytes for each pixel of a 16 by 16 icon, 1024 in all.
  EXPECT_EQ(config.icon_rgba.size(), 16u * 16u * 4u);
}

}  // namespace
}  // namespace app
