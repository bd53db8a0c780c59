/*
 * Holds the process's one server state behind its lock: set_error() records a failure there, and
 * status() copies it out.
 */
#include "addin/server/server_state.h"

#include "core/paths.h"

namespace addin_server {

GuardedState& state() {
  static GuardedState instance;
  return instance;
}

ServerStatus status() {
  GuardedState& s = state();
  // Both fields are copied under one lock, so state and error belong to the same moment.
  std::lock_guard<std::mutex> hold(s.lock);
  ServerStatus result;
  result.state = s.value.state;
  result.running = s.value.state == "running";
  result.port = kPort;
  result.url = kPaneUrl;
  result.error = s.value.error;
  return result;
}

void set_error(std::string message) {
  paths::log_line("addin.log", message);
  GuardedState& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.value.state = "error";
  s.value.error = std::move(message);
}

}  // namespace addin_server
