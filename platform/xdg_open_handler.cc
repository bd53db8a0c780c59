/*
 * Opens a target by spawning the launcher program and polling for its exit until a deadline. A
 * zero exit status is success, while another status or a signal becomes an error text. A launcher
 * still running at the deadline counts as success and is handed to a detached thread that waits
 * for it.
 */
#include "platform/xdg_open_handler.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "base/system_error_text.h"

extern char** environ;

namespace platform {
namespace {

// xdg-open's documented exit statuses.
std::string describe_exit(int status) {
  switch (status) {
    case 1: return "ошибка в аргументах xdg-open";
    case 2: return "файл не существует";
    case 3: return "не найдена программа для открытия";
    case 4: return "программа не смогла открыть объект";
    default: return "xdg-open завершилась с кодом " + std::to_string(status);
  }
}

}  // namespace

base::Status XdgOpenHandler::open(const std::string& target) {
  // posix_spawnp takes non-const pointers but does not write to the strings; the null ends the
  // list.
  std::vector<char*> argv = {const_cast<char*>(program_.c_str()),
                             const_cast<char*>(target.c_str()), nullptr};
  // The launcher and whatever it starts get no descriptor of ours beyond the
  // standard three (a listening socket must not outlive this process).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The error number is the return value itself; errno is not used for it.
  if (rc != 0) {
    return base::Error("не удалось запустить " + program_ + ": " + base::system_error_text(rc));
  }
  const auto deadline = std::chrono::steady_clock::now() + verdict_wait_;
  // The child is checked before the clock, so even a wait of zero looks once for a finished
  // launcher.
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
      if (WIFEXITED(status)) return base::Error(describe_exit(WEXITSTATUS(status)));
      return base::Error(program_ + " прервана сигналом " + std::to_string(WTERMSIG(status)));
    }
    if (done < 0 && errno != EINTR) return {};  // reaped elsewhere; nothing more to learn
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The pid is captured by value, so the thread does not depend on this handler's lifetime.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

DefaultHandler& system_default_handler() {
  static XdgOpenHandler handler;
  return handler;
}

}  // namespace platform
