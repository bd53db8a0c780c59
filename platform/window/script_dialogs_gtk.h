// The page's alert, confirm and prompt shown as the window's own dialogs:
// titled with the application's name, with the buttons "ОК" and "Отмена",
// modal to the window. Without this the web view titles them with the page's
// address and labels the buttons in English.
//
// Each dialog is answered asynchronously: the page's script waits for its
// answer while the window's event loop goes on. Closing a dialog by its
// frame or Escape counts as "Отмена" (for an alert, as "ОК").
//
// Thread safety: the window's thread only.
#ifndef BLANKO_PLATFORM_WINDOW_SCRIPT_DIALOGS_GTK_H_
#define BLANKO_PLATFORM_WINDOW_SCRIPT_DIALOGS_GTK_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace platform {

inline constexpr char kDialogOk[] = "ОК";
inline constexpr char kDialogCancel[] = "Отмена";

// Shows the script dialogs of `view` over `parent` with the title `title`.
// REQUIRES: `parent` outlives `view`.
void show_script_dialogs_in_window(WebKitWebView* view, GtkWindow* parent, std::string title);

}  // namespace platform

#endif  // BLANKO_PLATFORM_WINDOW_SCRIPT_DIALOGS_GTK_H_
