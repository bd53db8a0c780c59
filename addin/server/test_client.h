// Clients for exercising the add-in server from tests and benchmarks: a TLS
// connection over a plain socket that sends exactly the bytes it is given,
// the misbehaving clients the server must withstand, and a probe of how many
// bytes the server has taken from a connection's socket.
//
// Every client socket has send and receive time limits of one second, so no
// call here blocks for long; the misbehaving clients run until `stop` is set
// and then return within about a second.
//
// Thread safety: each TlsClient belongs to one thread; the probe reads this
// process's own sockets and may run on any thread.
#ifndef BLANKO_ADDIN_SERVER_TEST_CLIENT_H_
#define BLANKO_ADDIN_SERVER_TEST_CLIENT_H_

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <linux/tcp.h>  // tcp_info with the byte counters
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace addin_server::test_client {

// A TCP connection to 127.0.0.1:port with send and receive limits of
// `limit_seconds` (0: none, a read waits as long as the server takes), or -1.
inline int connect_to(uint16_t port, int limit_seconds = 1) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  timeval limit{limit_seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

inline uint16_t local_port_of(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  return ntohs(address.sin_port);
}

// A loopback port nobody listens on at the moment.
inline uint16_t free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const uint16_t port = local_port_of(fd);
  ::close(fd);
  return port;
}

// One TLS connection. TLS 1.2 is used so that no record arrives from the
// server after the handshake unless it is the answer: answer_waiting() can
// then tell an early answer from the socket alone, as a browser notices an
// answer while it is still sending.
class TlsClient {
 public:
  // `limit_seconds` bounds each send and receive, as for connect_to.
  explicit TlsClient(uint16_t port, int limit_seconds = 1) : fd_(connect_to(port, limit_seconds)) {
    if (fd_ < 0) return;
    ctx_ = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_max_proto_version(ctx_, TLS1_2_VERSION);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    ok_ = SSL_connect(ssl_) == 1;
  }
  ~TlsClient() {
    if (ssl_ != nullptr) SSL_free(ssl_);
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
  }
  TlsClient(const TlsClient&) = delete;
  TlsClient& operator=(const TlsClient&) = delete;

  bool ok() const { return ok_; }
  int fd() const { return fd_; }

  // Sends all of `bytes`; false once the connection fails or stalls.
  bool send(std::string_view bytes) {
    while (ok_ && !bytes.empty()) {
      const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
      if (n <= 0) ok_ = false;
      else bytes.remove_prefix(static_cast<size_t>(n));
    }
    return ok_;
  }

  // True when the server has sent something (or closed).
  bool answer_waiting() const {
    pollfd p{fd_, POLLIN, 0};
    return fd_ >= 0 && ::poll(&p, 1, 0) > 0;
  }

  // Everything the server sends until it closes, stalls for a second or
  // `limit` bytes have come.
  std::string read_all(size_t limit = 1 << 24) {
    std::string text;
    char buffer[16384];
    int n;
    while (ssl_ != nullptr && text.size() < limit && (n = SSL_read(ssl_, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

 private:
  int fd_ = -1;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  bool ok_ = false;
};

// The status of a raw HTTP answer, or 0.
inline int status_of(const std::string& answer) {
  if (answer.size() < 12 || answer.compare(0, 5, "HTTP/") != 0) return 0;
  return std::atoi(answer.c_str() + 9);
}

// Bytes the server has read from its socket of the connection whose client
// end is `client_port` (TLS records, handshake included); none once the
// server has closed it. The server runs in this process, or in the process
// `server_pid`, whose sockets are looked at through copies of them.
inline std::optional<uint64_t> server_consumed(uint16_t server_port, uint16_t client_port, pid_t server_pid = 0) {
  const std::string folder = server_pid == 0 ? "/proc/self/fd" : "/proc/" + std::to_string(server_pid) + "/fd";
  const int pidfd = server_pid == 0 ? -1 : static_cast<int>(::syscall(SYS_pidfd_open, server_pid, 0));
  if (server_pid != 0 && pidfd < 0) return std::nullopt;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    if (pidfd >= 0) ::close(pidfd);
    return std::nullopt;
  }
  std::optional<uint64_t> found;
  while (dirent* entry = ::readdir(dir)) {
    const int number = std::atoi(entry->d_name);
    if (number <= 2 || (server_pid == 0 && number == ::dirfd(dir))) continue;
    const int fd = pidfd < 0 ? number : static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, number, 0));
    if (fd < 0) continue;
    sockaddr_in local{}, peer{};
    socklen_t size = sizeof local;
    socklen_t peer_size = sizeof peer;
    tcp_info info{};
    socklen_t info_size = sizeof info;
    int unread = 0;
    // The unread count first: bytes arriving in between can only make the
    // figure larger, never wrap it below zero.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0 && local.sin_family == AF_INET &&
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) == 0 &&
        ntohs(local.sin_port) == server_port && ntohs(peer.sin_port) == client_port &&
        ::ioctl(fd, FIONREAD, &unread) == 0 && ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &info_size) == 0) {
      found = info.tcpi_bytes_received - std::min<uint64_t>(info.tcpi_bytes_received, static_cast<uint64_t>(unread));
    }
    if (pidfd >= 0) ::close(fd);
  }
  ::closedir(dir);
  if (pidfd >= 0) ::close(pidfd);
  return found;
}

// The misbehaving clients. Each keeps its misbehaviour up until `stop`,
// reconnecting whenever the server ends a connection.

// A body of a declared 65,536 bytes, one byte every 200 ms.
inline void trickle_body(uint16_t port, const std::atomic<bool>& stop) {
  while (!stop) {
    TlsClient client(port);
    client.send("POST /api/custom HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                "Content-Length: 65536\r\n\r\n");
    while (!stop && client.send("x")) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// A request whose header lines come one every 500 ms.
inline void slow_headers(uint16_t port, const std::atomic<bool>& stop) {
  while (!stop) {
    TlsClient client(port);
    client.send("GET /api/health HTTP/1.1\r\n");
    for (int line = 0; !stop && client.send("X-Slow-" + std::to_string(line) + ": 1\r\n"); ++line) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }
}

// A chunked body that never ends, sent as fast as the server takes it;
// `max_consumed` gets the most bytes the server took from one connection.
inline void endless_chunked(uint16_t port, const std::atomic<bool>& stop,
                            std::atomic<uint64_t>* max_consumed = nullptr, pid_t server_pid = 0) {
  const std::string chunk = "1000\r\n" + std::string(4096, '{') + "\r\n";
  while (!stop) {
    TlsClient client(port);
    const uint16_t mine = local_port_of(client.fd());
    client.send("POST /api/custom HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                "Transfer-Encoding: chunked\r\n\r\n");
    while (!stop && client.send(chunk)) {
      if (max_consumed != nullptr) {
        const uint64_t taken = server_consumed(port, mine, server_pid).value_or(0);
        if (taken > *max_consumed) *max_consumed = taken;
      }
    }
  }
}

// A request of 100,000 header lines.
inline void huge_header(uint16_t port, const std::atomic<bool>& stop) {
  while (!stop) {
    TlsClient client(port);
    client.send("GET /api/health HTTP/1.1\r\nHost: localhost\r\n");
    std::string piece;
    for (int line = 0; line < 100000 && !stop; ++line) {
      piece += "X-Line-" + std::to_string(line) + ": some value\r\n";
      if (piece.size() >= 16384) {
        if (!client.send(piece)) break;
        piece.clear();
      }
    }
  }
}

// `count` connections that never send a byte, each opened again as soon as
// the server closes it (connections are opened without waiting, so a full
// backlog does not hold the others up); `reopened` counts the reopenings.
inline void reconnecting_silent(uint16_t port, int count, const std::atomic<bool>& stop,
                                std::atomic<uint64_t>* reopened = nullptr) {
  auto open = [port] {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);  // completes later
    return fd;
  };
  std::vector<pollfd> connections;
  for (int i = 0; i < count && !stop; ++i) connections.push_back(pollfd{open(), POLLIN, 0});
  while (!stop) {
    if (::poll(connections.data(), connections.size(), 100) <= 0) continue;
    for (pollfd& c : connections) {
      if (c.revents == 0 && c.fd >= 0) continue;
      // Closed by the server (or refused): the server sends nothing else.
      if (c.fd >= 0) ::close(c.fd);
      c.fd = open();
      c.revents = 0;
      if (reopened != nullptr) ++*reopened;
    }
  }
  for (const pollfd& c : connections) {
    if (c.fd >= 0) ::close(c.fd);
  }
}

}  // namespace addin_server::test_client

#endif  // BLANKO_ADDIN_SERVER_TEST_CLIENT_H_
