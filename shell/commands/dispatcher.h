// Dispatcher: the one command handler between the page and the core.
//
// A call is a command name, a JSON value of arguments (normally an object;
// a call without arguments carries an empty one) and a reply. The name is
// matched exactly against the registered commands; an unknown name is
// refused with "Команда «{name}» не найдена.". A command reads its arguments
// through Args, which supplies the refusal texts, and answers a JSON value or
// an error text; the error text reaches the page unchanged.
//
// Synchronous commands run on the calling thread and reply before handle()
// returns. An asynchronous command is handed the whole call and replies
// later, on a thread of its own choosing. A command may also never reply
// (ending the process). Every reply is used at most once.
//
// The dispatcher keeps no state between calls.
//
// Thread safety: commands are registered before the first call; after that
// handle() and call() may run on several threads at once, as far as the
// registered commands allow it.
#ifndef BLANKO_SHELL_COMMANDS_DISPATCHER_H_
#define BLANKO_SHELL_COMMANDS_DISPATCHER_H_

#include <functional>
#include <map>
#include <string>

#include "base/result.h"
#include "shell/commands/args.h"
#include "shell/commands/json_reader.h"

namespace commands {

class Dispatcher {
 public:
  // The answer of a call: a value resolves it, an error text rejects it.
  using Reply = std::function<void(base::Result<Json>)>;
  // A synchronous command: reads its arguments, runs, answers.
  using Command = std::function<base::Result<Json>(Args&)>;
  // An asynchronous command: receives the call's arguments and reply.
  using AsyncCommand = std::function<void(Json args, Reply reply)>;

  // REQUIRES: `name` is not registered yet.
  void add(const std::string& name, Command command);
  void add_async(const std::string& name, AsyncCommand command);

  // Runs one call. The reply is called at most once; for synchronous
  // commands before handle() returns.
  void handle(const std::string& name, const Json& args, Reply reply) const;

  // Runs one call and waits for its answer. Never returns for a command
  // that never replies.
  base::Result<Json> call(const std::string& name, const Json& args) const;

 private:
  struct Entry {
    Command sync;
    AsyncCommand async;
  };
  std::map<std::string, Entry, std::less<>> commands_;
};

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_DISPATCHER_H_
