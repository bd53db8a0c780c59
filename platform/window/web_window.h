// WebWindow: the application's one desktop window, a web view showing a page
// built into the program, with a command channel from the page to the core.
//
// The page files are served to the web view from memory under the scheme
// kPageScheme ("blanko://app/index.html"); nothing is read from disk. A user
// script, run before any page script, sets up the global object
// kBridgeObject with one member `core` whose `invoke(name, args)` returns a
// promise of the core's answer. Each call travels to the PageCallHandler on
// the window's thread with the command name and the JSON arguments; the
// handler answers through the reply, at most once, from any thread: the
// answer is taken back to the window's thread and handed to the page by the
// call's id (a rejection carries the error text). A message that is not a
// call, or that nests deeper than base::kMaxJsonDepth, is dropped unanswered
// before anything is copied out of it. Navigation to any other
// scheme (a link, a dropped file) is refused, and the channel serves only
// pages of our own scheme. The page's alert, confirm and prompt are the
// window's own modal dialogs, titled `dialog_title`, with Russian buttons.
//
// The first size is the configured one made smaller, when need be, to fit
// the work area of the screen (fit_first_size); so is the minimum size.
// Closing the window first calls the page's function `before_close`, when
// set and defined, and waits for the promise it returns, but no longer than
// close_wait_ms; then the window goes.
//
// run_web_window() creates the window and its web view, runs the setup hook
// once, then runs the event loop until the window is closed, when it returns
// success. When the window or the web view cannot be created (no display) it
// returns at once with an error text describing what failed.
//
// Thread safety: run_web_window() is called once, on the main thread, which
// it keeps; the handler and the setup hook run there. Replies may come from
// any thread.
#ifndef BLANKO_PLATFORM_WINDOW_WEB_WINDOW_H_
#define BLANKO_PLATFORM_WINDOW_WEB_WINDOW_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace platform {

inline constexpr char kPageScheme[] = "blanko";
inline constexpr char kBridgeObject[] = "__BLANKO__";

// One file of the built-in page: its path below the page root ("app.js"),
// its media type and its bytes (static storage).
struct PageFile {
  std::string_view path;
  std::string_view media_type;
  std::string_view bytes;
};

struct WindowConfig {
  std::string label;
  std::string title;
  std::string dialog_title;         // the title of the page's dialogs
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  std::string page;                 // the file shown first, e.g. "index.html"
  std::vector<PageFile> files;      // the built-in page files
  std::string_view icon_rgba;       // icon_size × icon_size RGBA pixels, or empty
  int icon_size = 0;
  std::string before_close;         // a global function of the page, or empty
  int close_wait_ms = 0;
};

struct WindowSizes {
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

// The title bar and frame the system adds around the window's inner size,
// kept free when the window is fitted to the work area.
inline constexpr int kFrameWidth = 16;
inline constexpr int kFrameHeight = 40;

// The configured inner and minimum sizes fitted to a work area of
// area_width × area_height: neither is bigger than the area less the frame
// (nor smaller than 1). A work area of 0 × 0 (unknown) changes nothing.
WindowSizes fit_first_size(const WindowConfig& config, int area_width, int area_height);

using PageJson = nlohmann::ordered_json;
// Answers one call: ok with the value, or not ok with the rejection (a string).
using PageReply = std::function<void(bool ok, PageJson value)>;
using PageCallHandler =
    std::function<void(const std::string& name, const PageJson& args, PageReply reply)>;

base::Status run_web_window(const WindowConfig& config, PageCallHandler handler,
                            std::function<void()> setup);

// Brings the running window to the front (shown, raised, given the focus);
// nothing when there is none. REQUIRES: the window's thread.
void present_window();

// Shows `text` in a modal message box titled `title` with the button "ОК"
// and waits until it is closed; without a display it shows nothing.
// REQUIRES: the main thread, and no window of run_web_window().
void show_notice(const std::string& title, const std::string& text);

// The script that sets up the bridge object in the page (exposed for tests).
std::string bridge_script();

// The built-in file that a request path names ("/index.html" or "index.html"),
// or nullptr.
const PageFile* find_page_file(const std::vector<PageFile>& files, std::string_view path);

}  // namespace platform

#endif  // BLANKO_PLATFORM_WINDOW_WEB_WINDOW_H_
