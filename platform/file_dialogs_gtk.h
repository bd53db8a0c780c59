// GtkFileDialogs: FileDialogs on GtkFileChooserNative, the application's
// dialogs (the desktop portal's when one runs, GTK's own otherwise).
//
// Extensions of a filter match whatever their letter case. A dialog that
// cannot be shown (no display) answers nothing, as does a choice that has
// no local path.
//
// GTK adds no default extension, so its overwrite question covers only the
// name as typed. When a typed name without extension would, once the
// filter's first extension is added, name a file that exists, the save
// dialog is shown again in that folder with that name, so the user is asked
// before an existing file is chosen.
//
// Thread safety: as FileDialogs: the GTK main thread only.
#ifndef BLANKO_PLATFORM_FILE_DIALOGS_GTK_H_
#define BLANKO_PLATFORM_FILE_DIALOGS_GTK_H_

#include "platform/file_dialogs.h"

namespace platform {

// The existing file that `chosen` names once the filter's first extension is
// added, when that is not `chosen` itself; nothing otherwise.
std::optional<std::string> unasked_replacement(const std::string& chosen,
                                               const std::optional<FileFilter>& filter);

class GtkFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> open_file(const std::string& title,
                                       const std::optional<FileFilter>& filter) override;
  std::optional<std::string> save_file(const std::string& title,
                                       const std::optional<FileFilter>& filter,
                                       const std::string& initial_name) override;
  std::optional<std::string> pick_folder(const std::string& title) override;
};

}  // namespace platform

#endif  // BLANKO_PLATFORM_FILE_DIALOGS_GTK_H_
