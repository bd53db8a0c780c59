// WebWindow on GTK 3 with a WebKitGTK 4.1 web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "base/json_depth.h"
#include "platform/window/script_dialogs_gtk.h"
#include "platform/window/web_window.h"

namespace platform {
namespace {

// Must equal the name bridge_script() looks up among the message handlers; otherwise the script
// finds no channel and sets up no bridge.
constexpr char kMessageHandler[] = "blanko";
// Must equal the property bridge_script() defines, since deliver_answer calls it by this name.
constexpr char kAnswerFunction[] = "__BLANKO_ANSWER__";

// The one window of the process; set while its web view lives.
struct Window {
  PageCallHandler handler;
  std::vector<PageFile> files;
  // Cleared by on_destroy together with `top`, so callbacks that run late can tell that the window
  // has gone.
  WebKitWebView* view = nullptr;
  GtkWidget* top = nullptr;
  std::string before_close;
  int close_wait_ms = 0;
  bool closing = false;  // the page has been asked to finish its work
};
Window* g_window = nullptr;

bool is_own_uri(const char* uri) {
  if (uri == nullptr) return false;
  const std::string prefix = std::string(kPageScheme) + "://";
  return std::string_view(uri).substr(0, prefix.size()) == prefix;
}

void serve_page_file(WebKitURISchemeRequest* request, gpointer) {
  const PageFile* file =
      g_window ? find_page_file(g_window->files, webkit_uri_scheme_request_get_path(request))
               : nullptr;
  if (file == nullptr) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The stream reads the bytes in place and has no function to free them, so they must outlive the
  // load; PageFile's static storage provides for that.
  GInputStream* stream =
      g_memory_input_stream_new_from_data(file->bytes.data(), file->bytes.size(), nullptr);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(file->bytes.size()));
  // A string_view need not end in a zero byte, so the type is copied to get a C string.
  const std::string type(file->media_type);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// An answer on its way back to the window's thread.
struct Answer {
  double id;
  bool ok;
  std::string json;
};

// Runs in the main loop, owns the Answer queued by the reply and frees it on every path, also when
// the window has gone. Id 7 with the value {"a":1} becomes the script
// window.__BLANKO_ANSWER__(7,true,{"a":1});
gboolean deliver_answer(gpointer data) {
  std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
  if (g_window == nullptr || g_window->view == nullptr) return G_SOURCE_REMOVE;
  char id[32];
  // Printed without decimals or an exponent, so that 1000000 reaches the page as the same number
  // its map holds.
  g_snprintf(id, sizeof id, "%.0f", answer->id);
  const std::string script = std::string("window.") + kAnswerFunction + "(" + id + "," +
                             (answer->ok ? "true" : "false") + "," + answer->json + ");";
  webkit_web_view_evaluate_javascript(g_window->view, script.c_str(), -1, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

// Turns one message of the page, such as {"id":1,"cmd":"x","args":{}}, into a call of the handler.
// The handler runs inside this signal, so the event loop stands still until it returns; longer
// work has to answer later through the reply.
void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  if (g_window == nullptr || !is_own_uri(webkit_web_view_get_uri(g_window->view))) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  // A message nested deeper than any call of the page is dropped like any
  // malformed one, before its arguments are copied (recursively).
  const bool shallow = base::json_depth_within(text);
  // With exceptions off, malformed text gives a discarded value, and text nested too deep gives
  // null. Neither is an object, so the check below drops both.
  PageJson message = shallow ? PageJson::parse(text, nullptr, /*allow_exceptions=*/false) : PageJson();
  g_free(text);
  if (!message.is_object() || !message.contains("id") || !message["id"].is_number() ||
      !message.contains("cmd") || !message["cmd"].is_string()) {
    return;
  }
  const double id = message["id"].get<double>();
  PageJson args = message.contains("args") ? message["args"] : PageJson::object();
  // The reply captures the id alone and touches no window state, so another thread may call it,
  // even after the window has closed. g_idle_add may be called from any thread and hands the
  // Answer over to deliver_answer.
  PageReply reply = [id](bool ok, PageJson answer) {
    // Dumped as ASCII, the JSON text is also a valid script literal.
    auto* pending = new Answer{
        id, ok, answer.dump(-1, ' ', /*ensure_ascii=*/true, PageJson::error_handler_t::replace)};
    g_idle_add(deliver_answer, pending);
  };
  g_window->handler(message["cmd"].get<std::string>(), args, std::move(reply));
}

// Only our own pages are shown: links elsewhere and dropped files are refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  // Other decisions, such as those about a response, are left to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A request for a new window is refused even for our own scheme; only a navigation within the
  // view gets through.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_own_uri(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Clears the pointers before stopping the loop, so that a close_now or deliver_answer still to
// come does nothing. Stopping the loop lets gtk_main() in run_web_window() return.
void on_destroy(GtkWidget*, gpointer) {
  if (g_window) {
    g_window->view = nullptr;
    g_window->top = nullptr;
  }
  gtk_main_quit();
}

// Closes the window for good, once: the page has finished or the wait is over.
gboolean close_now(gpointer) {
  // Both on_page_finished and the timer of on_delete_event queue this, so it can run twice; after
  // the first run `top` is null and the second does nothing. Destroying the window directly sends
  // no new delete-event, so the page is not asked again.
  if (g_window != nullptr && g_window->top != nullptr) gtk_widget_destroy(g_window->top);
  return G_SOURCE_REMOVE;
}

// Called when the script started by on_delete_event has finished or failed. Its value does not
// matter, only that it ended. The closing is left to an idle callback, so the view is not
// destroyed from within its own callback.
void on_page_finished(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) g_object_unref(value);
  if (error != nullptr) g_error_free(error);  // a failing page does not keep the window open
  g_idle_add(close_now, nullptr);
}

// The first request to close asks the page to finish its pending work and
// keeps the window until it has, or until the wait is over; requests that
// come meanwhile wait with it.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer) {
  // FALSE lets GTK destroy the window at once: there is no page function to wait for, or the page
  // shown is not ours.
  if (g_window == nullptr || g_window->view == nullptr || g_window->before_close.empty() ||
      !is_own_uri(webkit_web_view_get_uri(g_window->view))) {
    return FALSE;
  }
  if (g_window->closing) return TRUE;
  g_window->closing = true;
  // Dumped as JSON, the name becomes a quoted and escaped script string: blankoBeforeClose gives
  // window["blankoBeforeClose"].
  const std::string name = PageJson(g_window->before_close).dump();
  const std::string body = "const finish = window[" + name +
                           "];\n"
                           "if (typeof finish === 'function') await finish();\n"
                           "return true;";
  webkit_web_view_call_async_javascript_function(g_window->view, body.c_str(), -1, nullptr,
                                                 nullptr, nullptr, nullptr, on_page_finished,
                                                 nullptr);
  // The wait starts together with the page's function, and whichever ends first closes the window.
  // Without the max, a negative wait would turn into a huge unsigned interval.
  g_timeout_add(static_cast<guint>(std::max(0, g_window->close_wait_ms)), close_now, nullptr);
  return TRUE;
}

// The work area of the monitor the window will show on, or 0 × 0.
GdkRectangle work_area() {
  GdkRectangle area{0, 0, 0, 0};
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return area;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // A display may name no primary monitor; its first monitor then stands in.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

}  // namespace

void present_window() {
  if (g_window == nullptr || g_window->top == nullptr) return;
  gtk_window_present(GTK_WINDOW(g_window->top));
}

void show_notice(const std::string& title, const std::string& text) {
  if (!gtk_init_check(nullptr, nullptr)) return;
  // The text is passed through "%s", so a percent sign in it is shown as it is and not read as a
  // format.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                             GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), kDialogOk, GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

base::Status run_web_window(const WindowConfig& config, PageCallHandler handler,
                            std::function<void()> setup) {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return base::Error(std::string("CreateWindow(\"cannot open display: ") +
                       (display ? display : "") + "\")");
  }
  // Static, so that callbacks reaching it through g_window still find a live object after this
  // function returns. It is filled before any signal is connected, because the handlers read it.
  static Window window;
  window.handler = std::move(handler);
  window.files = config.files;
  window.before_close = config.before_close;
  window.close_wait_ms = config.close_wait_ms;
  g_window = &window;

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, kPageScheme, serve_page_file, nullptr,
                                         nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), kPageScheme);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The part after "::" has to be the name registered below, or on_script_message would not be
  // called for the page's messages.
  g_signal_connect(content, (std::string("script-message-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(on_script_message), nullptr);
  if (!webkit_user_content_manager_register_script_message_handler(content, kMessageHandler)) {
    return base::Error("CreateWebview(\"the command channel cannot be registered\")");
  }
  const std::string script = bridge_script();
  // Injected into the top frame only, so a frame inside the page gets no bridge; at document
  // start, so the page's own scripts already find it.
  WebKitUserScript* user_script = webkit_user_script_new(
      script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);

  GtkWidget* gtk_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_role(GTK_WINDOW(gtk_window), config.label.c_str());
  gtk_window_set_title(GTK_WINDOW(gtk_window), config.title.c_str());
  window.top = gtk_window;
  const GdkRectangle area = work_area();
  // On a work area of 1366 × 728, a configured 1520 × 860 opens as 1350 × 688. The minimum is
  // fitted as well, since a larger one would force the window back beyond the screen.
  const WindowSizes sizes = fit_first_size(config, area.width, area.height);
  gtk_window_set_default_size(GTK_WINDOW(gtk_window), sizes.width, sizes.height);
  GdkGeometry hints{};
  hints.min_width = sizes.min_width;
  hints.min_height = sizes.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(gtk_window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  // The pixbuf trusts the given size, so the length must match exactly: 16 × 16 × 4 = 1024 bytes
  // for a 16-pixel icon. Otherwise the window goes without an icon.
  if (config.icon_size > 0 &&
      config.icon_rgba.size() == static_cast<size_t>(config.icon_size * config.icon_size * 4)) {
    // The pixels are used in place, not copied, so the storage behind icon_rgba must outlive the
    // icon.
    GdkPixbuf* icon = gdk_pixbuf_new_from_data(
        reinterpret_cast<const guchar*>(config.icon_rgba.data()), GDK_COLORSPACE_RGB, TRUE, 8,
        config.icon_size, config.icon_size, config.icon_size * 4, nullptr, nullptr);
    gtk_window_set_icon(GTK_WINDOW(gtk_window), icon);
    g_object_unref(icon);
  }
  g_signal_connect(gtk_window, "destroy", G_CALLBACK(on_destroy), nullptr);
  g_signal_connect(gtk_window, "delete-event", G_CALLBACK(on_delete_event), nullptr);

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  // The view holds its own reference to the manager, so ours can be dropped.
  g_object_unref(content);
  if (view == nullptr) return base::Error("CreateWebview(\"the web view cannot be created\")");
  window.view = WEBKIT_WEB_VIEW(view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  show_script_dialogs_in_window(window.view, GTK_WINDOW(gtk_window), config.dialog_title);
  gtk_container_add(GTK_CONTAINER(gtk_window), view);
  gtk_widget_show_all(gtk_window);
  gtk_window_present(GTK_WINDOW(gtk_window));

  const std::string start = std::string(kPageScheme) + "://app/" + config.page;
  webkit_web_view_load_uri(window.view, start.c_str());

  // The hook runs with the window built and the load requested, but before the loop starts:
  // present_window() already works here, while answers queued now wait for gtk_main().
  if (setup) setup();
  gtk_main();
  return {};
}

}  // namespace platform
