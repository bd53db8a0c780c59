/*
 * Registers the asynchronous command that reads its arguments and runs the blocking update check
 * inside one spawned task, and that replies with null when the check throws or no task can be
 * started.
 */
#include "shell/commands/update_command.h"

#include <memory>
#include <thread>

namespace commands {

void spawn_detached(std::function<void()> task) { std::thread(std::move(task)).detach(); }

void add_update_command(Dispatcher& dispatcher, updates::Settings settings, Spawn spawn) {
  auto shared = std::make_shared<const updates::Settings>(std::move(settings));
  dispatcher.add_async(
      "check_update", [shared, spawn](Json args, Dispatcher::Reply reply) {
        // The reply is copied into the task, not moved, because the catch around spawn still needs
        // it when the task never ran.
        auto work = [shared, args = std::move(args), reply]() {
          Args reader("check_update", args);
          bool force = reader.boolean("force");
          if (!reader.ok()) {
            reply(base::Error(reader.refusal()));
            return;
          }
          Json answer = nullptr;
          try {
            if (auto info = updates::check_for_update(force, *shared)) answer = Json(*info);
          } catch (...) {
            answer = nullptr;  // a failed worker answers no update
          }
          reply(std::move(answer));
        };
        try {
          spawn(std::move(work));
        } catch (...) {
          reply(Json(nullptr));  // no worker could be started
        }
      });
}

}  // namespace commands
