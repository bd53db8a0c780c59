/*
 * Builds the configuration of the main window and draws its icon from a character grid. Each
 * character of the grid stands for one pixel and is turned into four bytes, so 16 rows of 16 give
 * 1024 bytes.
 */
#include "shell/app/main_window.h"

#include <utility>

#include "shell/commands/app_identity.h"

namespace app {
namespace {

// A sheet with a folded corner and three lines of text.
constexpr const char* kIcon[16] = {
    "................",
    "..#########.....",
    "..#wwwwwww##....",
    "..#wwwwwww#w#...",
    "..#wwwwwww####..",
    "..#wwwwwwwwww#..",
    "..#wbbbbbbbbw#..",
    "..#wwwwwwwwww#..",
    "..#wbbbbbbbbw#..",
    "..#wwwwwwwwww#..",
    "..#wbbbbbwwww#..",
    "..#wwwwwwwwww#..",
    "..#wwwwwwaaaw#..",
    "..#wwwwwwwwww#..",
    "..############..",
    "................",
};

// Appends one pixel in the order red, green, blue, alpha, which the icon's RGBA layout depends on.
void put(std::string& out, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
  out += static_cast<char>(r);
  out += static_cast<char>(g);
  out += static_cast<char>(b);
  out += static_cast<char>(a);
}

}  // namespace

std::string window_icon_rgba() {
  std::string out;
  out.reserve(16 * 16 * 4);
  for (const char* row : kIcon) {
    for (int x = 0; x < 16; ++x) {
      switch (row[x]) {
        case '#': put(out, 0x1f, 0x2a, 0x44, 0xff); break;
        case 'w': put(out, 0xff, 0xff, 0xff, 0xff); break;
        case 'b': put(out, 0x3d, 0x6f, 0xe0, 0xff); break;
        case 'a': put(out, 0xe0, 0x8a, 0x1e, 0xff); break;
        // A dot, like any character without a colour of its own, becomes a fully transparent
        // pixel.
        default: put(out, 0, 0, 0, 0); break;
      }
    }
  }
  return out;
}

platform::WindowConfig main_window_config(std::vector<platform::PageFile> files) {
  // config.icon_rgba is only a view, so the pixels are kept in a static string that outlives the
  // returned configuration; a local one would leave the view dangling.
  static const std::string icon = window_icon_rgba();
  platform::WindowConfig config;
  config.label = "main";
  config.title = kWindowTitle;
  config.dialog_title = commands::kProductName;
  config.width = 1520;
  config.height = 860;
  config.min_width = 1200;
  config.min_height = 720;
  config.page = "index.html";
  config.files = std::move(files);
  config.icon_rgba = icon;
  config.icon_size = 16;
  // Closing waits for the page's pending saves, a few seconds at most.
  config.before_close = "blankoBeforeClose";
  config.close_wait_ms = 5000;
  return config;
}

}  // namespace app
