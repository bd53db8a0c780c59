// Blanko's entry point: the allocator set to reuse freed memory, the
// fatal-error hook, the start line, then the main window with the command
// dispatcher and the setup step, until it closes.
// One window serves a data folder: a start on a folder whose window is open
// brings that window to the front and ends.
#include <cstdio>
#include <string>

#include "base/keep_freed_memory.h"
#include "base/panic.h"
#include "core/paths.h"
#include "platform/file_dialogs_gtk.h"
#include "platform/window/single_window.h"
#include "platform/window/web_window.h"
#include "shell/app/addin_services.h"
#include "shell/app/fatal_error_hook.h"
#include "shell/app/main_window.h"
#include "shell/app/page_files.h"
#include "shell/app/setup_step.h"
#include "shell/commands/app_identity.h"
#include "shell/commands/command_table.h"

namespace {

void run() {
  platform::GtkFileDialogs dialogs;
  commands::Services services;
  services.dialogs = &dialogs;
  services.handler = &platform::system_default_handler();
  const commands::Dispatcher dispatcher = commands::make_dispatcher(services);

  // The Word add-in's services for the setup step.
  const app::AddinServices addin = app::word_addin_services();

  auto handler = [&dispatcher](const std::string& name, const platform::PageJson& args,
                               platform::PageReply reply) {
    dispatcher.handle(name, args, [reply](base::Result<commands::Json> answer) {
      if (answer) {
        reply(true, std::move(answer).value());
      } else {
        reply(false, commands::Json(answer.error()));
      }
    });
  };
  base::Status ran = platform::run_web_window(app::main_window_config(app::page_files()),
                                              handler, [&addin] { app::run_setup_step(addin); });
  if (!ran) {
    base::panic(std::string("error while running ") + commands::kProductName + ": " +
                ran.error());
  }
}

// Whether this start may open the window: false when another process
// shows the folder's catalogue already (the user is told, and this start
// ends). The claim keeps the folder for this process until it ends.
bool first_window(platform::WindowClaim& claim) {
  const std::string folder = paths::app_data_dir().string();
  switch (claim.outcome()) {
    case platform::WindowClaim::kFirst:
      if (!claim.problem().empty()) {
        paths::log_line("app.log", "Не удалось проверить, открыто ли уже окно: " + claim.problem());
      }
      claim.listen(platform::present_window);
      return true;
    case platform::WindowClaim::kShownElsewhere: {
      const std::string text = std::string(commands::kProductName) +
                               " уже запущен с каталогом " + folder +
                               ": его окно выведено на передний план.";
      paths::log_line("app.log", text);
      std::fprintf(stderr, "%s\n", text.c_str());
      return false;
    }
    case platform::WindowClaim::kRunningElsewhere: {
      const std::string text =
          std::string(commands::kProductName) + " уже запущен с каталогом " + folder +
          ". Второе окно не открывается: два окна затирали бы правки друг друга. "
          "Перейдите в открытое окно (" + claim.problem() + ").";
      paths::log_line("app.log", text);
      std::fprintf(stderr, "%s\n", text.c_str());
      platform::show_notice(commands::kProductName, text);
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  base::keep_freed_memory();
  app::install_fatal_error_hook();
  paths::log_line("app.log", std::string("Запуск ") + commands::kProductName);
  platform::WindowClaim claim = platform::WindowClaim::take(paths::app_data_dir());
  if (!first_window(claim)) return 0;
  try {
    run();
  } catch (const base::PanicError&) {
    return base::kPanicExitCode;
  }
  return 0;
}
