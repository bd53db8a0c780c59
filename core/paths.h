// Small helpers that the whole program shares: where the per-user data folder
// and the Documents folder are, cleaning a path the user typed or pasted, a
// short token for unique file names, one-line logs in the data folder, and
// handing links, files and folders to the desktop's default handler.
//
// Folders (nothing here creates them, except log_line):
//   data folder  $APPDATA/Blanko, else $USERPROFILE/Blanko, else
//                $XDG_DATA_HOME/Blanko, else ~/.local/share/Blanko, else ./Blanko
//   Documents    $USERPROFILE/Documents, else the XDG documents folder
//                (user-dirs.dirs), else ~/Documents, else "."
// APPDATA and USERPROFILE count as present when set, whatever their value.
//
// Thread safety: every function may be called from any thread; the token
// counter is atomic and log_line opens, appends and closes on each call.
// Nothing here panics; only open_url and open_path report errors.
#ifndef BLANKO_CORE_PATHS_H_
#define BLANKO_CORE_PATHS_H_

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/default_handler.h"

namespace paths {

std::filesystem::path app_data_dir();
std::filesystem::path documents_dir();

// Cleans a path typed or pasted by the user: white space, then double quotes,
// then apostrophes, then white space again are trimmed from both ends; "~" and
// a leading "~/" stand for the profile folder ($USERPROFILE, else $HOME);
// otherwise repeated "/" collapse, "." parts go (a leading one stays), ".."
// parts stay and a trailing "/" goes. Blank input gives "".
std::string normalize_user_path(std::string_view text);

// A lower-case hexadecimal token of max(n, 1) characters, at most 16. Tokens
// of one process differ with high probability; they are not secret.
std::string random_token(size_t n);

// Appends "%Y-%m-%dT%H:%M:%S text\n" (local time) to the file `file_name`
// ("app.log", "addin.log") in the data folder, creating folder and file when
// needed. Best-effort: every failure is swallowed.
void log_line(std::string_view file_name, std::string_view text);

// The line log_line writes for a moment of local time.
std::string format_log_line(const std::tm& local_time, std::string_view text);

// A moment of local time as the data folder's files write it:
// "%Y-%m-%dT%H:%M:%S" without offset.
std::string format_local_time(const std::tm& local_time);

// Opens an "http://", "https://" or "mailto:" link (checked byte for byte,
// untrimmed) with the default handler. Errors: "Недопустимая ссылка." and
// "Не удалось открыть ссылку: " + the system's message.
base::Status open_url(std::string_view link,
                      platform::DefaultHandler& handler = platform::system_default_handler());

// Opens a file or folder, as given, with the default handler. Errors:
// "Путь не задан." for a blank path and "Не удалось открыть «path»: " + the
// system's message.
base::Status open_path(std::string_view path,
                       platform::DefaultHandler& handler = platform::system_default_handler());

}  // namespace paths

#endif  // BLANKO_CORE_PATHS_H_
