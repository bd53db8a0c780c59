// The main window's page (ui/index.html, app.js, styles.css), built into the
// program at build time: the files are read by the assembler, never from
// disk at run time. Defined by code generated from ui/ by the build.
#ifndef BLANKO_SHELL_APP_PAGE_FILES_H_
#define BLANKO_SHELL_APP_PAGE_FILES_H_

#include <vector>

#include "platform/window/web_window.h"

namespace app {

std::vector<platform::PageFile> page_files();

}  // namespace app

#endif  // BLANKO_SHELL_APP_PAGE_FILES_H_
