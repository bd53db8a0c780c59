// The desktop commands: the system's file and folder dialogs, the default
// output folder, opening a folder or a link with the desktop's default
// handler, the help guide, the program's own information, a liveness answer
// and ending the process.
//
// They keep no state and run on the window's thread. The dialog commands
// never fail (a dialog that cannot be shown answers nothing, as a cancel
// does); the opening commands fail only with the texts of paths::open_path
// and paths::open_url.
#ifndef BLANKO_SHELL_COMMANDS_DESKTOP_COMMANDS_H_
#define BLANKO_SHELL_COMMANDS_DESKTOP_COMMANDS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/default_handler.h"
#include "platform/file_dialogs.h"
#include "core/models.h"

namespace commands {

class Dispatcher;

std::string ping();  // "pong"

// Version, product name, help guide and data folder (not created).
models::AppInfo app_info();

// The Documents folder, neither created nor tested.
std::string default_output_dir();

// The user's path cleaned by paths::normalize_user_path, then opened.
base::Status open_folder(std::string_view path, platform::DefaultHandler& handler);
base::Status open_url(std::string_view url, platform::DefaultHandler& handler);
base::Status open_help(platform::DefaultHandler& handler);

// The open-file dialog titled with the trimmed title ("Выберите файл" when
// blank), filtered by the cleaned extensions under the trimmed title's name
// ("Файлы" when blank); no filter when no extension is left.
std::optional<std::string> pick_file(platform::FileDialogs& dialogs, const std::string& title,
                                     const std::vector<std::string>& extensions);

// The save dialog "Сохранить файл", filtered by the cleaned extensions under
// the name "Файлы", starting with the trimmed default name; a chosen name
// without an extension gets the first cleaned extension.
std::optional<std::string> pick_save(platform::FileDialogs& dialogs,
                                     const std::string& default_name,
                                     const std::vector<std::string>& extensions);

std::optional<std::string> pick_folder(platform::FileDialogs& dialogs);

// Ends the process at once with exit code 0: no answer, no clean-up.
[[noreturn]] void exit_app();

// Registers ping, app_info, default_output_dir, default_output, open_folder,
// open_url, open_help, open_addin_panel, pick_file, pick_save, pick_folder
// and exit_app. REQUIRES: `dialogs` and `handler` outlive `dispatcher`.
void add_desktop_commands(Dispatcher& dispatcher, platform::FileDialogs& dialogs,
                          platform::DefaultHandler& handler);

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_DESKTOP_COMMANDS_H_
