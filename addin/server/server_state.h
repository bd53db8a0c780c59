// The add-in server's process-wide state ("stopped", "starting", "running",
// "error" and the last failure message) and the status record the main
// window reads.
//
// Thread safety: the state lives behind one lock, held only to read or write
// its two fields. set_error writes its log line before taking the lock.
#ifndef BLANKO_ADDIN_SERVER_SERVER_STATE_H_
#define BLANKO_ADDIN_SERVER_SERVER_STATE_H_

#include <cstdint>
#include <mutex>
#include <string>

namespace addin_server {

inline constexpr uint16_t kPort = 8443;
inline constexpr char kPaneUrl[] = "https://localhost:8443/taskpane.html";

struct ServerState {
  std::string state = "stopped";
  std::string error;  // empty except in the state "error"
};

struct GuardedState {
  std::mutex lock;
  ServerState value;
};

// The one state of this process, created "stopped" on first use.
GuardedState& state();

// What the main window is told about the server.
struct ServerStatus {
  std::string state;
  bool running = false;
  uint16_t port = kPort;
  std::string url;
  std::string error;
};

// The current state; port and url are fixed whatever the state.
ServerStatus status();

// Appends `message` to "addin.log", then sets the state "error" with it.
void set_error(std::string message);

}  // namespace addin_server

#endif  // BLANKO_ADDIN_SERVER_SERVER_STATE_H_
