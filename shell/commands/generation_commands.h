// The document-generation subsystem's page commands, with their arguments in
// reading order; the work and its error texts are the generator's.
#ifndef BLANKO_SHELL_COMMANDS_GENERATION_COMMANDS_H_
#define BLANKO_SHELL_COMMANDS_GENERATION_COMMANDS_H_

namespace commands {

class Dispatcher;

void add_generation_commands(Dispatcher& dispatcher);

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_GENERATION_COMMANDS_H_
