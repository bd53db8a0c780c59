#include "platform/window/single_window.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "base/system_error_text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kLockFile[] = "window.lock";
// A first start may hold the lock a moment before it listens.
constexpr auto kConnectWait = std::chrono::seconds(5);

// The address of the abstract socket `name` (a leading NUL byte, no file).
socklen_t socket_address(const std::string& name, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const size_t size = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), size);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
}

int listen_on(const std::string& name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_un address;
  const socklen_t size = socket_address(name, address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Asks the process that listens on `name` to show its window. Empty on
// success, else why it failed.
std::string ask_to_show(const std::string& name) {
  const auto end = std::chrono::steady_clock::now() + kConnectWait;
  int error = 0;
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return base::system_error_text(errno);
    sockaddr_un address;
    const socklen_t size = socket_address(name, address);
    // The connection is the request: the listener takes it off its queue
    // and may close it before anything could be read.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0) {
      ::close(fd);
      return {};
    }
    error = errno;
    ::close(fd);
    if (error != ECONNREFUSED && error != ENOENT && error != EAGAIN) break;
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return base::system_error_text(error);
}

// Takes every waiting request off the socket; each one shows the window.
gboolean on_request(gint fd, GIOCondition, gpointer data) {
  auto* show = static_cast<std::function<void()>*>(data);
  bool asked = false;
  for (;;) {
    const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) break;
    ::close(client);  // the connection itself is the request
    asked = true;
  }
  if (asked && *show) (*show)();
  return G_SOURCE_CONTINUE;
}

}  // namespace

std::string window_socket_name(const fs::path& folder) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(folder, ec);
  if (ec) canonical = folder;
  // FNV-1a of the folder's path: the socket name has a length limit the
  // path has not.
  uint64_t hash = 1469598103934665603ULL;
  for (const unsigned char c : canonical.string()) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("blanko-window-") + hex;
}

WindowClaim WindowClaim::take(const fs::path& folder) {
  WindowClaim claim;
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path lock = folder / kLockFile;
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    claim.problem_ = "не удалось открыть " + lock.string() + ": " + base::system_error_text(errno);
    return claim;
  }
  const std::string name = window_socket_name(folder);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    claim.lock_fd_ = fd;
    claim.socket_fd_ = listen_on(name);
    return claim;
  }
  const int error = errno;
  ::close(fd);
  if (error != EWOULDBLOCK) {
    claim.problem_ = "не удалось заблокировать " + lock.string() + ": " +
                     base::system_error_text(error);
    return claim;
  }
  const std::string failure = ask_to_show(name);
  if (failure.empty()) {
    claim.outcome_ = kShownElsewhere;
  } else {
    claim.outcome_ = kRunningElsewhere;
    claim.problem_ = "окно не удалось вывести на передний план: " + failure;
  }
  return claim;
}

WindowClaim::WindowClaim(WindowClaim&& other) noexcept
    : outcome_(other.outcome_),
      problem_(std::move(other.problem_)),
      lock_fd_(std::exchange(other.lock_fd_, -1)),
      socket_fd_(std::exchange(other.socket_fd_, -1)) {
  // A claim is moved only before listen().
}

WindowClaim::~WindowClaim() {
  if (watch_ != 0) g_source_remove(watch_);
  if (socket_fd_ >= 0) ::close(socket_fd_);
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void WindowClaim::listen(std::function<void()> show) {
  if (socket_fd_ < 0 || watch_ != 0) return;
  show_ = std::move(show);
  watch_ = g_unix_fd_add(socket_fd_, G_IO_IN, on_request, &show_);
}

}  // namespace platform
