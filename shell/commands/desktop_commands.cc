/*
 * Implements the desktop commands as plain functions and then registers them as page commands. The
 * functions take the dialogs and the default handler as parameters, so a caller can use them
 * without a dispatcher. The registered handlers read and check their arguments, call the matching
 * function and turn its result into JSON. Those that open something or show a dialog hold
 * references to the two platform objects, which must therefore outlive the dispatcher.
 */
#include "shell/commands/desktop_commands.h"

#include <cstdlib>

#include "addin/install/installation.h"
#include "base/trim.h"
#include "shell/commands/answer.h"
#include "shell/commands/app_identity.h"
#include "shell/commands/dispatcher.h"
#include "shell/commands/extension_list.h"
#include "core/paths.h"

namespace commands {
namespace {

// A cancelled dialog reaches the page as JSON null, which is a successful answer and not an error.
Json optional_text(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

}  // namespace

std::string ping() { return "pong"; }

models::AppInfo app_info() {
  models::AppInfo info;
  info.version = kVersion;
  info.name = kProductName;
  info.help_url = kHelpUrl;
  info.data_dir = paths::app_data_dir().string();
  return info;
}

std::string default_output_dir() { return paths::documents_dir().string(); }

base::Status open_folder(std::string_view path, platform::DefaultHandler& handler) {
  // Cleaning comes first so that a path pasted with blanks or quotes still opens: ' "/w//out/./a/"
  // ' becomes /w/out/a.
  return paths::open_path(paths::normalize_user_path(path), handler);
}

base::Status open_url(std::string_view url, platform::DefaultHandler& handler) {
  return paths::open_url(url, handler);
}

base::Status open_help(platform::DefaultHandler& handler) {
  return paths::open_url(kHelpUrl, handler);
}

std::optional<std::string> pick_file(platform::FileDialogs& dialogs, const std::string& title,
                                     const std::vector<std::string>& extensions) {
  // Cleaning drops leading dots and blank entries but keeps order and repeats: ".jpg", "  ",
  // "..png", "jpg" become jpg, png, jpg.
  std::vector<std::string> cleaned = extension_refs(extensions);
  std::string trimmed = base::trim(title);
  std::optional<platform::FileFilter> filter;
  // The filter stays unset when nothing is left after cleaning, so a list of blanks acts like an
  // empty list.
  if (!cleaned.empty()) {
    filter = platform::FileFilter{trimmed.empty() ? "Файлы" : trimmed, cleaned};
  }
  return dialogs.open_file(trimmed.empty() ? "Выберите файл" : trimmed, filter);
}

std::optional<std::string> pick_save(platform::FileDialogs& dialogs,
                                     const std::string& default_name,
                                     const std::vector<std::string>& extensions) {
  std::vector<std::string> cleaned = extension_refs(extensions);
  std::optional<platform::FileFilter> filter;
  if (!cleaned.empty()) filter = platform::FileFilter{"Файлы", cleaned};
  std::optional<std::string> path =
      dialogs.save_file("Сохранить файл", filter, base::trim(default_name));
  // A cancel has to leave before the extension step, which needs a path to work on.
  if (!path) return std::nullopt;
  // front() on an empty vector is undefined, so this return must stay ahead of the next line.
  if (cleaned.empty()) return path;
  // With docx first, /w/contract becomes /w/contract.docx, /w/contract.txt stays as chosen, and
  // /w/.x counts as having no extension and becomes /w/.x.docx.
  return with_default_extension(*path, cleaned.front());
}

std::optional<std::string> pick_folder(platform::FileDialogs& dialogs) {
  return dialogs.pick_folder("Выберите папку");
}

// std::_Exit runs no destructors and no atexit handlers, so anything that relies on them must be
// finished before this command is sent.
void exit_app() { std::_Exit(0); }

void add_desktop_commands(Dispatcher& dispatcher, platform::FileDialogs& dialogs,
                          platform::DefaultHandler& handler) {
  dispatcher.add("ping", [](Args&) -> base::Result<Json> { return Json(ping()); });
  dispatcher.add("app_info", [](Args&) -> base::Result<Json> { return Json(app_info()); });
  dispatcher.add("default_output_dir",
                 [](Args&) -> base::Result<Json> { return Json(default_output_dir()); });
  // A second name for default_output_dir with the same answer.
  dispatcher.add("default_output",
                 [](Args&) -> base::Result<Json> { return Json(default_output_dir()); });
  // Capturing the reference parameter binds to the caller's handler object, not to this function's
  // frame, so the lambda stays valid after registration returns.
  dispatcher.add("open_folder", [&handler](Args& args) -> base::Result<Json> {
    std::string path = args.text("path");
    if (!args.ok()) return base::Error(args.refusal());
    return to_answer(open_folder(path, handler));
  });
  dispatcher.add("open_url", [&handler](Args& args) -> base::Result<Json> {
    std::string url = args.text("url");
    if (!args.ok()) return base::Error(args.refusal());
    return to_answer(open_url(url, handler));
  });
  dispatcher.add("open_help", [&handler](Args&) -> base::Result<Json> {
    return to_answer(open_help(handler));
  });
  dispatcher.add("open_addin_panel", [&handler](Args&) -> base::Result<Json> {
    return to_answer(word_addin::open_panel(handler));
  });
  dispatcher.add("pick_file", [&dialogs](Args& args) -> base::Result<Json> {
    std::string title = args.text("title");
    std::vector<std::string> extensions = args.texts("extensions");
    // Checked before the dialog opens; otherwise the user would have to answer a dialog whose
    // result is then replaced by a refusal.
    if (!args.ok()) return base::Error(args.refusal());
    return optional_text(pick_file(dialogs, title, extensions));
  });
  dispatcher.add("pick_save", [&dialogs](Args& args) -> base::Result<Json> {
    std::string default_name = args.text("defaultName");
    std::vector<std::string> extensions = args.texts("extensions");
    if (!args.ok()) return base::Error(args.refusal());
    return optional_text(pick_save(dialogs, default_name, extensions));
  });
  dispatcher.add("pick_folder", [&dialogs](Args&) -> base::Result<Json> {
    return optional_text(pick_folder(dialogs));
  });
  // The lambda needs no return statement because exit_app is [[noreturn]]; the page gets no reply
  // to this call.
  dispatcher.add("exit_app", [](Args&) -> base::Result<Json> { exit_app(); });
}

}  // namespace commands
