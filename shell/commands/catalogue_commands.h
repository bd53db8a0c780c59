// The catalogue's page commands: initialize_db, set_aside_damaged_db,
// list_classes, create_class, update_class, delete_class, list_fields,
// add_field, update_field, delete_field and reorder_fields, with their
// arguments in reading order. The work and its error texts are the
// catalogue's. set_aside_damaged_db keeps a damaged catalogue file under a
// new name, starts a new one and answers the kept file's path.
#ifndef BLANKO_SHELL_COMMANDS_CATALOGUE_COMMANDS_H_
#define BLANKO_SHELL_COMMANDS_CATALOGUE_COMMANDS_H_

namespace commands {

class Dispatcher;

void add_catalogue_commands(Dispatcher& dispatcher);

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_CATALOGUE_COMMANDS_H_
