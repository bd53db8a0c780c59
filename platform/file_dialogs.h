// FileDialogs: the system's file and folder dialogs, as the desktop commands
// use them.
//
// Each dialog is modal, has no owner window and no starting folder (the
// system chooses), and lets the user pick one item. It answers the chosen
// path as UTF-8 text (a byte sequence that is not UTF-8 has each bad
// sequence replaced by U+FFFD), or nothing when the user cancels. A dialog
// that cannot be shown, or that gives no usable path, answers nothing as a
// cancel does: the dialogs never fail.
//
// Implementations: GtkFileDialogs (file_dialogs_gtk.h) for the application,
// ScriptedFileDialogs (scripted_file_dialogs.h) for tests.
//
// Thread safety: call from the thread that runs the window's event loop; a
// dialog runs its own modal loop there until it is closed.
#ifndef BLANKO_PLATFORM_FILE_DIALOGS_H_
#define BLANKO_PLATFORM_FILE_DIALOGS_H_

#include <optional>
#include <string>
#include <vector>

namespace platform {

// One entry of a dialog's type list: a name and the extensions it admits
// (without a leading full stop, e.g. "docx"). The first extension is the
// dialog's default extension.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;

  // The pattern the entry shows: "*.docx;*.dotx" for docx and dotx.
  std::string pattern() const;

  bool operator==(const FileFilter&) const = default;
};

// `path` with "." and `extension` appended when its last component has no
// extension, as a save dialog's default extension does. A last component
// whose only full stop is its first character has none; one that ends with
// a full stop has one (an empty one). A path without a last name ("", "/",
// a trailing "." or "..") is kept.
std::string with_default_extension(const std::string& path, const std::string& extension);

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // The open-file dialog. Without a filter every file can be chosen.
  virtual std::optional<std::string> open_file(const std::string& title,
                                               const std::optional<FileFilter>& filter) = 0;

  // The save-file dialog, starting with `initial_name` in its name box when
  // that is not empty. The file is neither created nor tested; the dialog
  // asks its own question before an existing file is chosen.
  virtual std::optional<std::string> save_file(const std::string& title,
                                               const std::optional<FileFilter>& filter,
                                               const std::string& initial_name) = 0;

  // The folder dialog.
  virtual std::optional<std::string> pick_folder(const std::string& title) = 0;
};

}  // namespace platform

#endif  // BLANKO_PLATFORM_FILE_DIALOGS_H_
