#include "addin/server/addin_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "addin/install/certificate.h"
#include "addin/install/openssl_handles.h"
#include "addin/server/router.h"
#include "base/read_file.h"

namespace addin_server {
namespace {

constexpr std::string_view kWildcard = "[\\s\\S]*";
constexpr int kWorkers = 8;
constexpr time_t kIoLimitSeconds = 3;

// Binds a probe socket the way the server does, to learn why binding failed.
int bind_error(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int result = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const int error = result == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// The HTTPS server for these PEM texts, or the reason it cannot be made.
base::Result<std::unique_ptr<httplib::SSLServer>> make_server(const std::string& cert_pem,
                                                              const std::string& key_pem) {
  word_addin::BioHandle cert_bio(BIO_new_mem_buf(cert_pem.data(), static_cast<int>(cert_pem.size())));
  word_addin::CertHandle cert(PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
  if (!cert) return base::Error(word_addin::openssl_error("no certificate found"));
  word_addin::BioHandle key_bio(BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size())));
  // PKCS #8 or the older PKCS #1 RSA form.
  word_addin::KeyHandle key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
  if (!key) return base::Error(word_addin::openssl_error("no private key found"));
  auto server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
  if (!server->is_valid()) {
    return base::Error(word_addin::openssl_error("the certificate and key do not match"));
  }
  return server;
}

void configure(httplib::SSLServer& server) {
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server.set_socket_options([](socket_t fd) {
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_read_timeout(kIoLimitSeconds, 0);
  server.set_write_timeout(kIoLimitSeconds, 0);
  // One request per connection: an idle kept-alive connection would
  // otherwise hold a worker.
  server.set_keep_alive_max_count(1);
  server.set_payload_max_length(kMaxBody);
  const std::string all(kWildcard);
  auto plain = [](const httplib::Request& request, httplib::Response& response) {
    handle(request, response, nullptr);
  };
  auto streamed = [](const httplib::Request& request, httplib::Response& response,
                     const httplib::ContentReader& reader) { handle(request, response, &reader); };
  server.Get(all, plain);
  server.Options(all, plain);
  server.Post(all, plain);
  server.Post(all, httplib::Server::HandlerWithContentReader(streamed));
  server.Delete(all, plain);
  server.Delete(all, httplib::Server::HandlerWithContentReader(streamed));
  server.Put(all, plain);
  server.Put(all, httplib::Server::HandlerWithContentReader(streamed));
  server.Patch(all, plain);
  server.Patch(all, httplib::Server::HandlerWithContentReader(streamed));
  // Methods the library has no handler for (CONNECT, TRACE, any other word)
  // get the router's "not found" rather than the library's bare 400.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request& request, httplib::Response& response) {
        static constexpr std::string_view kRouted[] = {"GET",    "HEAD",    "POST", "PUT",
                                                       "DELETE", "OPTIONS", "PATCH"};
        const bool routed =
            std::find(std::begin(kRouted), std::end(kRouted), request.method) != std::end(kRouted);
        if (routed || response.has_header("X-Content-Type-Options")) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        send_error(response, 404, "Не найдено.");
        return httplib::Server::HandlerResponse::Handled;
      }));
}

void run_server(uint16_t port) {
  auto files = word_addin::ensure_certificate();
  if (!files.ok()) return set_error("Не удалось подготовить сертификат: " + files.error());
  auto cert_pem = base::read_file(files->first);
  if (!cert_pem.ok()) return set_error("Не удалось прочитать сертификат: " + cert_pem.error().message());
  auto key_pem = base::read_file(files->second);
  if (!key_pem.ok()) return set_error("Не удалось прочитать ключ: " + key_pem.error().message());

  auto server = make_server(*cert_pem, *key_pem);
  if (!server.ok()) return set_error("Не удалось запустить сервер: " + server.error());
  configure(**server);
  if (!(*server)->bind_to_port("127.0.0.1", port)) {
    const int error = bind_error(port);
    if (error == EADDRINUSE) {
      return set_error("Порт " + std::to_string(kPort) +
                       " занят. Закройте другую копию Blanko или освободите порт.");
    }
    return set_error("Не удалось запустить сервер: " +
                     std::string(error != 0 ? std::strerror(error) : "cannot listen on the address"));
  }
  {
    GuardedState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    s.value.state = "running";
    s.value.error.clear();
  }
  (*server)->listen_after_bind();
  const int error = errno;
  server->reset();  // releases the listening socket
  set_error("Сервер остановлен с ошибкой: " +
            std::string(error != 0 ? std::strerror(error) : "the listener stopped"));
}

}  // namespace

void start_on_port(uint16_t port) {
  {
    GuardedState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.value.state == "starting" || s.value.state == "running") return;
    s.value.state = "starting";
    s.value.error.clear();
  }
  try {
    std::thread thread([port] { run_server(port); });
    // Linux keeps thread names to 15 bytes.
    pthread_setname_np(thread.native_handle(), "BlankoAddinSrv");
    thread.detach();
  } catch (const std::system_error& e) {
    // Without this the state would stay "starting" and no start could follow.
    set_error(std::string("Не удалось запустить сервер: ") + e.what());
  }
}

void start() { start_on_port(kPort); }

}  // namespace addin_server
