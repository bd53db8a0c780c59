/*
 * Looks a command up by name and runs it, handing its outcome to the caller's reply. A synchronous
 * command gets an Args reader and is answered here, while an asynchronous one takes over the
 * arguments and the reply. call() wraps handle() and blocks on a future until the reply arrives.
 */
#include "shell/commands/dispatcher.h"

#include <cstdlib>
#include <future>
#include <memory>

#include "shell/commands/refusal_text.h"

namespace commands {

void Dispatcher::add(const std::string& name, Command command) {
  // A repeated name is a programming error and ends the process instead of silently replacing the
  // first command.
  if (commands_.count(name) != 0) std::abort();
  commands_[name] = Entry{std::move(command), nullptr};
}

void Dispatcher::add_async(const std::string& name, AsyncCommand command) {
  if (commands_.count(name) != 0) std::abort();
  commands_[name] = Entry{nullptr, std::move(command)};
}

void Dispatcher::handle(const std::string& name, const Json& args, Reply reply) const {
  auto it = commands_.find(name);
  if (it == commands_.end()) {
    reply(base::Error(unknown_command_text(name)));
    return;
  }
  if (it->second.async) {
    it->second.async(args, std::move(reply));
    return;
  }
  Args reader(name, args);
  base::Result<Json> answer = it->second.sync(reader);
  // A failed read overrides whatever the command returned, even a success, but it cannot undo work
  // already done.
  if (!reader.ok()) {
    reply(base::Error(reader.refusal()));
    return;
  }
  reply(std::move(answer));
}

base::Result<Json> Dispatcher::call(const std::string& name, const Json& args) const {
  // std::function needs a copyable callable and a promise can only be moved, so the reply holds it
  // through a shared pointer.
  auto promise = std::make_shared<std::promise<base::Result<Json>>>();
  std::future<base::Result<Json>> answer = promise->get_future();
  handle(name, args, [promise](base::Result<Json> r) { promise->set_value(std::move(r)); });
  return answer.get();
}

}  // namespace commands
