/*
 * Shows GTK's native file choosers, with one helper that sets up, runs and reads a dialog for all
 * three public calls. Opening a file and picking a folder are a single pass through it. Saving may
 * repeat: after each choice, the name with the default extension added is looked up on disk, and
 * if such a file exists the dialog is shown again with that full name so that GTK asks about
 * overwriting.
 */
#include "platform/file_dialogs_gtk.h"

#include <gtk/gtk.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

namespace platform {
namespace {

// "*.docx" as a glob that ignores the letter case of ASCII letters:
// "*.[dD][oO][cC][xX]".
std::string any_case_glob(const std::string& ext) {
  std::string out = "*.";
  // The character type is unsigned because the <cctype> functions are undefined for negative
  // values, which bytes above 127 would be where char is signed.
  for (unsigned char c : ext) {
    if (std::isalpha(c)) {
      out += '[';
      out += static_cast<char>(std::tolower(c));
      out += static_cast<char>(std::toupper(c));
      out += ']';
    } else if (c == '[' || c == ']' || c == '*' || c == '?' || c == '\\') {
      out += '[';
      out += static_cast<char>(c);
      out += ']';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Drops the reference that the dialog's creation handed to this code, on each way out of run().
struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
// Strings allocated by GLib must be released with g_free and not with delete.
struct GFree {
  void operator()(gchar* p) const { g_free(p); }
};

// Shows one dialog. `folder`, when not empty, is where a save dialog starts.
std::optional<std::string> run(GtkFileChooserAction action, const std::string& title,
                               const std::optional<FileFilter>& filter,
                               const std::string& initial_name, const std::string& folder = "") {
  // Unlike gtk_init, which ends the program when no display can be opened, this check reports the
  // failure, and it is treated as a cancel.
  if (!gtk_init_check(nullptr, nullptr)) return std::nullopt;
  std::unique_ptr<GtkFileChooserNative, GObjectUnref> dialog(
      gtk_file_chooser_native_new(title.c_str(), nullptr, action, nullptr, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (filter) {
    GtkFileFilter* f = gtk_file_filter_new();  // owned by the chooser once added
    gtk_file_filter_set_name(f, filter->name.c_str());
    for (const std::string& ext : filter->extensions) {
      gtk_file_filter_add_pattern(f, any_case_glob(ext).c_str());
    }
    gtk_file_chooser_add_filter(chooser, f);
    // Adding a filter only lists it; this call makes it the one in effect when the dialog opens.
    gtk_file_chooser_set_filter(chooser, f);
  }
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    if (!initial_name.empty()) gtk_file_chooser_set_current_name(chooser, initial_name.c_str());
  }
  // Blocks in a modal loop until the dialog closes. Any response but acceptance, such as closing
  // the window, counts as a cancel.
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog.get())) != GTK_RESPONSE_ACCEPT) {
    return std::nullopt;
  }
  // The returned string belongs to the caller, and it is null when the choice has no local path.
  std::unique_ptr<gchar, GFree> name(gtk_file_chooser_get_filename(chooser));
  if (!name) return std::nullopt;
  // File names on Linux may be any bytes. The conversion allocates a new string, so it needs an
  // owner of its own; -1 means the input ends at its null character.
  std::unique_ptr<gchar, GFree> text(g_utf8_make_valid(name.get(), -1));
  return std::string(text.get());
}

}  // namespace

std::optional<std::string> unasked_replacement(const std::string& chosen,
                                               const std::optional<FileFilter>& filter) {
  if (!filter || filter->extensions.empty()) return std::nullopt;
  std::string named = with_default_extension(chosen, filter->extensions.front());
  std::error_code ec;
  // With the error_code overload, a failed check does not throw and reads as "does not exist".
  // Given "/d/a" and "docx", the answer is "/d/a.docx" if that file exists; given "/d/a.docx",
  // nothing is added and the answer is empty.
  if (named == chosen || !std::filesystem::exists(named, ec)) return std::nullopt;
  return named;
}

std::optional<std::string> GtkFileDialogs::open_file(const std::string& title,
                                                     const std::optional<FileFilter>& filter) {
  // The initial name is left empty because run() uses it only for save dialogs.
  return run(GTK_FILE_CHOOSER_ACTION_OPEN, title, filter, "");
}

std::optional<std::string> GtkFileDialogs::save_file(const std::string& title,
                                                     const std::optional<FileFilter>& filter,
                                                     const std::string& initial_name) {
  std::optional<std::string> chosen = run(GTK_FILE_CHOOSER_ACTION_SAVE, title, filter, initial_name);
  // Loops because the user may type another bare name each time. Accepting the offered "a.docx"
  // ends it, since that name already has an extension and GTK has asked about it; a cancel empties
  // `chosen` and ends it too.
  while (chosen) {
    std::optional<std::string> existing = unasked_replacement(*chosen, filter);
    if (!existing) break;
    // The folder and the name are split because the chooser takes them through separate calls.
    const std::filesystem::path again(*existing);
    chosen = run(GTK_FILE_CHOOSER_ACTION_SAVE, title, filter, again.filename().string(),
                 again.parent_path().string());
  }
  // The name is returned as chosen, without the default extension: "/d/a" stays "/d/a" when
  // "/d/a.docx" does not exist.
  return chosen;
}

std::optional<std::string> GtkFileDialogs::pick_folder(const std::string& title) {
  return run(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, title, std::nullopt, "");
}

}  // namespace platform
