// The command `check_update`: the update check, run off the window's thread.
//
// The call is handed whole to a worker; the worker reads `force` (a required
// boolean, refused with the channel's texts), runs updates::check_for_update
// and answers the information or null. A worker that fails answers null.
#ifndef BLANKO_SHELL_COMMANDS_UPDATE_COMMAND_H_
#define BLANKO_SHELL_COMMANDS_UPDATE_COMMAND_H_

#include <functional>

#include "shell/commands/dispatcher.h"
#include "shell/commands/updates/update_check.h"

namespace commands {

// Runs a task on a worker thread and returns at once.
using Spawn = std::function<void(std::function<void()>)>;

// A new detached thread per task.
void spawn_detached(std::function<void()> task);

void add_update_command(Dispatcher& dispatcher, updates::Settings settings, Spawn spawn);

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_UPDATE_COMMAND_H_
