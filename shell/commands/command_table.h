// The application's command table: one Dispatcher with every command wired
// to the code that does its work.
//
// The services are the platform's (file dialogs, default handler), the
// update check's settings and the worker that runs it; tests hand in fakes.
// The application passes platform::GtkFileDialogs and
// platform::system_default_handler(); the window hands each page call to
// Dispatcher::handle on its own thread. The reply of `check_update` comes
// from the worker's thread, so the window takes it back to its own loop
// before answering the page.
#ifndef BLANKO_SHELL_COMMANDS_COMMAND_TABLE_H_
#define BLANKO_SHELL_COMMANDS_COMMAND_TABLE_H_

#include "addin/install/installation.h"
#include "platform/default_handler.h"
#include "platform/file_dialogs.h"
#include "shell/commands/dispatcher.h"
#include "shell/commands/update_command.h"
#include "shell/commands/updates/update_check.h"

namespace commands {

struct Services {
  platform::FileDialogs* dialogs = nullptr;
  platform::DefaultHandler* handler = nullptr;
  updates::Settings updates = updates::Settings::standard();
  Spawn spawn = spawn_detached;
  // The add-in's certificate tool, registry and built-in manifest.
  word_addin::Environment addin = word_addin::system_environment();
};

// REQUIRES: services.dialogs and services.handler are set and outlive the
// dispatcher.
Dispatcher make_dispatcher(const Services& services);

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_COMMAND_TABLE_H_
