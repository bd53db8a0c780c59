/*
 * Answers a web view's script dialogs with GTK dialogs. show_script_dialogs_in_window connects
 * on_script_dialog, which builds a dialog, keeps the page's request in an Open and returns at
 * once; on_response later passes the user's choice to WebKit and releases both. Owner serves all
 * dialogs of a view, while an Open belongs to one.
 */
#include "platform/window/script_dialogs_gtk.h"

#include <memory>
#include <utility>

namespace platform {
namespace {

// The parent is borrowed; the title is a copy of our own.
struct Owner {
  GtkWindow* parent;
  std::string title;
};

// One open dialog: the page's request, held until it is answered.
struct Open {
  WebKitScriptDialog* request;
  GtkWidget* entry;  // the prompt's text box, else nullptr
};

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  // Takes over the Open allocated in on_script_dialog and frees it on return.
  std::unique_ptr<Open> open(static_cast<Open*>(data));
  // Closing by the frame or Escape arrives as GTK_RESPONSE_DELETE_EVENT, so it counts as a
  // refusal.
  const bool ok = response == GTK_RESPONSE_OK;
  switch (webkit_script_dialog_get_dialog_type(open->request)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(open->request, ok);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Left unset, the prompt answers null: the page's "cancelled".
      if (ok) webkit_script_dialog_prompt_set_text(open->request,
                                                   gtk_entry_get_text(GTK_ENTRY(open->entry)));
      break;
  }
  // Closing lets the page's script go on, so the answer has to be set before this. The unref pairs
  // with the ref taken in on_script_dialog.
  webkit_script_dialog_close(open->request);
  webkit_script_dialog_unref(open->request);
  // Destroys the entry too, hence only after its text has been read.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* request, gpointer data) {
  const Owner* owner = static_cast<const Owner*>(data);
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(request);

  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), owner->title.c_str());
  // The dialog draws its own title bar, so that it carries the title also
  // where no window manager decorates it.
  GtkWidget* title_bar = gtk_header_bar_new();
  gtk_header_bar_set_title(GTK_HEADER_BAR(title_bar), owner->title.c_str());
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(title_bar), TRUE);
  gtk_window_set_titlebar(GTK_WINDOW(dialog), title_bar);
  gtk_window_set_transient_for(GTK_WINDOW(dialog), owner->parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_widget_set_size_request(dialog, 380, -1);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), kDialogCancel, GTK_RESPONSE_CANCEL);
  }
  gtk_dialog_add_button(GTK_DIALOG(dialog), kDialogOk, GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(content), 16);
  gtk_box_set_spacing(GTK_BOX(content), 10);
  const char* text = webkit_script_dialog_get_message(request);
  GtkWidget* message = gtk_label_new(text != nullptr ? text : "");
  gtk_label_set_line_wrap(GTK_LABEL(message), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(message), 60);
  gtk_label_set_xalign(GTK_LABEL(message), 0);
  gtk_box_pack_start(GTK_BOX(content), message, FALSE, FALSE, 0);

  GtkWidget* entry = nullptr;
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    entry = gtk_entry_new();
    const char* initial = webkit_script_dialog_prompt_get_default_text(request);
    gtk_entry_set_text(GTK_ENTRY(entry), initial != nullptr ? initial : "");
    // Enter in the text box triggers the default response, OK.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_box_pack_start(GTK_BOX(content), entry, FALSE, FALSE, 0);
  }

  // The user answers after this handler has returned; without a reference of our own WebKit would
  // end the request by then.
  webkit_script_dialog_ref(request);
  auto* open = new Open{request, entry};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), open);
  gtk_widget_show_all(dialog);
  if (entry != nullptr) gtk_widget_grab_focus(entry);
  // TRUE tells WebKit the request is handled, so it shows no dialog itself.
  return TRUE;
}

}  // namespace

void show_script_dialogs_in_window(WebKitWebView* view, GtkWindow* parent, std::string title) {
  auto* owner = new Owner{parent, std::move(title)};
  // GLib runs the lambda when the handler is disconnected, at the latest with the view's end, so
  // Owner lives as long as the handler can be called.
  g_signal_connect_data(
      view, "script-dialog", G_CALLBACK(on_script_dialog), owner,
      [](gpointer data, GClosure*) { delete static_cast<Owner*>(data); }, GConnectFlags(0));
}

}  // namespace platform
