/*
 * Connects the add-in's server and installation code to the command dispatcher. Each command is a
 * small function that calls one operation and turns its result into JSON. The status command joins
 * two sources, the running server and the installation.
 */
#include "shell/commands/addin_commands.h"

#include "addin/server/addin_server.h"
#include "base/system_error_text.h"
#include "core/paths.h"
#include "shell/commands/answer.h"
#include "shell/commands/dispatcher.h"

namespace commands {

models::AddinStatus addin_status(const word_addin::Environment& env) {
  const addin_server::ServerStatus server = addin_server::status();
  models::AddinStatus status = word_addin::status(env);
  // These five fields come from the server and replace whatever the installation status held in
  // them.
  status.state = server.state;
  status.running = server.running;
  status.port = server.port;
  status.url = server.url;
  status.error = server.error;
  return status;
}

base::Status open_addin_folder(platform::DefaultHandler& handler) {
  const std::filesystem::path folder = word_addin::addin_data_dir();
  std::error_code ec;
  // A folder that already exists is not an error here, so repeated calls succeed.
  std::filesystem::create_directories(folder, ec);
  if (ec) return base::Error(base::system_error_text(ec));
  return paths::open_path(folder.string(), handler);
}

void add_addin_commands(Dispatcher& dispatcher, const word_addin::Environment& env,
                        platform::DefaultHandler& handler) {
  // The environment is copied into each function that needs it, but the tool and registry it
  // points to are shared.
  dispatcher.add("addin_status", [env](Args&) -> base::Result<Json> { return Json(addin_status(env)); });
  dispatcher.add("install_addin", [env](Args&) -> base::Result<Json> {
    return Json(word_addin::install_manifest(env));
  });
  dispatcher.add("uninstall_addin", [env](Args&) -> base::Result<Json> {
    return Json(word_addin::uninstall_manifest(env));
  });
  dispatcher.add("start_addin_server", [](Args&) -> base::Result<Json> {
    addin_server::start();
    return Json(nullptr);
  });
  // Captured by reference, so the handler must live as long as the dispatcher.
  dispatcher.add("open_addin_folder", [&handler](Args&) -> base::Result<Json> {
    return to_answer(open_addin_folder(handler));
  });
}

}  // namespace commands
