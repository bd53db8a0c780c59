// ScriptedFileDialogs: a FileDialogs for tests. It records every dialog that
// would have been shown and answers from a script of answers given in
// advance, in order; with the script used up every dialog is cancelled.
//
// Thread safety: none; one test thread uses it.
#ifndef BLANKO_PLATFORM_SCRIPTED_FILE_DIALOGS_H_
#define BLANKO_PLATFORM_SCRIPTED_FILE_DIALOGS_H_

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"

namespace platform {

class ScriptedFileDialogs : public FileDialogs {
 public:
  enum class Kind { kOpenFile, kSaveFile, kPickFolder };

  // One dialog as it would have been shown.
  struct Shown {
    Kind kind;
    std::string title;
    std::optional<FileFilter> filter;
    std::string initial_name;
  };

  // The next dialog answers `path`; std::nullopt scripts a cancel.
  void answer(std::optional<std::string> path) { script_.push_back(std::move(path)); }

  const std::vector<Shown>& shown() const { return shown_; }

  std::optional<std::string> open_file(const std::string& title,
                                       const std::optional<FileFilter>& filter) override;
  std::optional<std::string> save_file(const std::string& title,
                                       const std::optional<FileFilter>& filter,
                                       const std::string& initial_name) override;
  std::optional<std::string> pick_folder(const std::string& title) override;

 private:
  std::optional<std::string> next(Shown shown);

  std::deque<std::optional<std::string>> script_;
  std::vector<Shown> shown_;
};

}  // namespace platform

#endif  // BLANKO_PLATFORM_SCRIPTED_FILE_DIALOGS_H_
