// The main window as the application builds it: label "main", the page
// "index.html" of the built-in page files, the title, 1520 × 860 with a
// minimum of 1200 × 720, the 16 × 16 icon, and the page's dialogs titled
// with the product's name.
#ifndef BLANKO_SHELL_APP_MAIN_WINDOW_H_
#define BLANKO_SHELL_APP_MAIN_WINDOW_H_

#include <string>
#include <vector>

#include "platform/window/web_window.h"

namespace app {

inline constexpr char kWindowTitle[] = "Универсальный генератор документов";

// The window's icon: 16 × 16 RGBA pixels, row by row.
std::string window_icon_rgba();

// REQUIRES: `files` hold the built-in page, index.html among them.
platform::WindowConfig main_window_config(std::vector<platform::PageFile> files);

}  // namespace app

#endif  // BLANKO_SHELL_APP_MAIN_WINDOW_H_
