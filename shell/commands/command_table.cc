/*
 * Builds the application's Dispatcher by letting each command group register itself. The groups
 * may come in any order but must not share a name, since a repeated one aborts the process. The
 * dialogs and handler pointers are dereferenced here, so neither may be null.
 */
#include "shell/commands/command_table.h"

#include "shell/commands/addin_commands.h"
#include "shell/commands/catalogue_commands.h"
#include "shell/commands/desktop_commands.h"
#include "shell/commands/generation_commands.h"

namespace commands {

Dispatcher make_dispatcher(const Services& services) {
  Dispatcher dispatcher;
  add_catalogue_commands(dispatcher);
  add_generation_commands(dispatcher);
  add_desktop_commands(dispatcher, *services.dialogs, *services.handler);
  add_update_command(dispatcher, services.updates, services.spawn);
  add_addin_commands(dispatcher, services.addin, *services.handler);
  return dispatcher;
}

}  // namespace commands
