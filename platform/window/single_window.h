// One window of the program per data folder.
//
// Two windows on one catalogue would each save what they last showed and
// silently undo the other's edits, so a start on a folder that another
// process already shows finds that window and brings it to the front
// instead of opening a second one.
//
// WindowClaim::take(folder) locks "{folder}/window.lock" (flock: the
// system drops the lock with the process, also when it crashes) and
// answers:
//   kFirst            the lock is this process's; it keeps it for its whole
//                     life and listen() serves later starts. Also the
//                     answer, without a lock, when the folder cannot be
//                     locked at all (problem() says why): one window is
//                     better than none.
//   kShownElsewhere   another process holds the folder; it has been asked
//                     to bring its window to the front.
//   kRunningElsewhere another process holds the folder but could not be
//                     reached (problem() says why).
// The request travels over a local socket named after the folder, which
// the first process listens on from the moment it has the lock; requests
// that come before its event loop runs wait in the socket's queue.
//
// Thread safety: take() and listen() on the main thread; `show` runs on
// the thread that runs the default GLib main loop.
#ifndef BLANKO_PLATFORM_WINDOW_SINGLE_WINDOW_H_
#define BLANKO_PLATFORM_WINDOW_SINGLE_WINDOW_H_

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

class WindowClaim {
 public:
  enum Outcome { kFirst, kShownElsewhere, kRunningElsewhere };

  static WindowClaim take(const std::filesystem::path& folder);

  WindowClaim(WindowClaim&& other) noexcept;
  WindowClaim& operator=(WindowClaim&&) = delete;
  ~WindowClaim();

  Outcome outcome() const { return outcome_; }
  const std::string& problem() const { return problem_; }

  // Calls `show` for every later start on this folder, on the default GLib
  // main loop. Does nothing unless this process holds the lock.
  void listen(std::function<void()> show);

 private:
  WindowClaim() = default;

  Outcome outcome_ = kFirst;
  std::string problem_;
  int lock_fd_ = -1;
  int socket_fd_ = -1;
  unsigned watch_ = 0;
  std::function<void()> show_;
};

// The abstract socket name of a folder's window (exposed for tests).
std::string window_socket_name(const std::filesystem::path& folder);

}  // namespace platform

#endif  // BLANKO_PLATFORM_WINDOW_SINGLE_WINDOW_H_
