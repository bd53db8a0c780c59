// The add-in commands of the main window: the add-in's status, installing
// and removing it for Word, starting its server, opening its folder.
//
// addin_status, install_addin and uninstall_addin never fail (an installation
// that does not succeed answers ok false with its message); start_addin_server
// answers null at once; open_addin_folder fails with the system's message
// when the folder cannot be created, else with paths::open_path's text. The
// certificate tool runs on the calling thread, which waits for it.
#ifndef BLANKO_SHELL_COMMANDS_ADDIN_COMMANDS_H_
#define BLANKO_SHELL_COMMANDS_ADDIN_COMMANDS_H_

#include "addin/install/installation.h"
#include "core/models.h"
#include "platform/default_handler.h"

namespace commands {

class Dispatcher;

// The server's status merged with the registration, certificate and fields.
models::AddinStatus addin_status(const word_addin::Environment& env);

// Creates the add-in folder with its parents, then opens it.
base::Status open_addin_folder(platform::DefaultHandler& handler);

// Registers addin_status, install_addin, uninstall_addin, start_addin_server
// and open_addin_folder. REQUIRES: env's tool and registry and `handler`
// outlive `dispatcher`.
void add_addin_commands(Dispatcher& dispatcher, const word_addin::Environment& env,
                        platform::DefaultHandler& handler);

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_ADDIN_COMMANDS_H_
