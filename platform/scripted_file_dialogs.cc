/*
 * All three dialog calls go through next(), which records the request before taking the front
 * answer, so shown() also lists dialogs cancelled because the script had run out.
 */
#include "platform/scripted_file_dialogs.h"

namespace platform {

std::optional<std::string> ScriptedFileDialogs::next(Shown shown) {
  shown_.push_back(std::move(shown));
  // The caller cannot tell this from a scripted std::nullopt.
  if (script_.empty()) return std::nullopt;
  std::optional<std::string> out = std::move(script_.front());
  script_.pop_front();
  return out;
}

std::optional<std::string> ScriptedFileDialogs::open_file(
    const std::string& title, const std::optional<FileFilter>& filter) {
  return next({Kind::kOpenFile, title, filter, ""});
}

std::optional<std::string> ScriptedFileDialogs::save_file(
    const std::string& title, const std::optional<FileFilter>& filter,
    const std::string& initial_name) {
  return next({Kind::kSaveFile, title, filter, initial_name});
}

std::optional<std::string> ScriptedFileDialogs::pick_folder(const std::string& title) {
  return next({Kind::kPickFolder, title, std::nullopt, ""});
}

}  // namespace platform
