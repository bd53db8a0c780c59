#include "addin/server/addin_server.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "addin/install/certificate.h"
#include "addin/install/openssl_handles.h"
#include "addin/server/connection.h"
#include "base/read_file.h"

namespace addin_server {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

constexpr std::chrono::milliseconds kAcceptRetry{100};

// The TLS settings of the server for these PEM texts, or the reason they
// cannot be used.
base::Result<std::unique_ptr<asio::ssl::context>> make_tls(const std::string& cert_pem,
                                                           const std::string& key_pem) {
  word_addin::BioHandle cert_bio(BIO_new_mem_buf(cert_pem.data(), static_cast<int>(cert_pem.size())));
  word_addin::CertHandle cert(PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
  if (!cert) return base::Error(word_addin::openssl_error("no certificate found"));
  word_addin::BioHandle key_bio(BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size())));
  // PKCS #8 or the older PKCS #1 RSA form.
  word_addin::KeyHandle key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
  if (!key) return base::Error(word_addin::openssl_error("no private key found"));
  auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                   asio::ssl::context::no_sslv3);
  SSL_CTX* ctx = tls->native_handle();
  if (SSL_CTX_use_certificate(ctx, cert.get()) != 1 || SSL_CTX_use_PrivateKey(ctx, key.get()) != 1 ||
      SSL_CTX_check_private_key(ctx) != 1) {
    return base::Error(word_addin::openssl_error("the certificate and key do not match"));
  }
  return tls;
}

// Failures of accept that a moment's wait can cure: the process or the
// system is out of descriptors or memory, or the client left first.
bool is_passing(const error_code& ec) {
  const int value = ec.value();
  return ec.category() == boost::system::system_category() &&
         (value == EMFILE || value == ENFILE || value == ENOBUFS || value == ENOMEM ||
          value == ECONNABORTED || value == EPERM || value == EPROTO || value == EINTR);
}

// Accepts connections and hands each to its own asynchronous handling until
// accepting fails for good; `failure` then holds the reason.
class Listener {
 public:
  Listener(asio::io_context& io, asio::ssl::context& tls) : io_(io), tls_(tls), acceptor_(io), retry_(io) {}

  error_code open(uint16_t port) {
    error_code ec;
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);  // never SO_REUSEPORT
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    return ec;
  }

  void accept() {
    acceptor_.async_accept([this](error_code ec, asio::ip::tcp::socket socket) {
      if (!ec) {
        serve_connection(std::move(socket), tls_);
        return accept();
      }
      if (is_passing(ec)) {
        retry_.expires_after(kAcceptRetry);
        retry_.async_wait([this](error_code) { accept(); });
        return;
      }
      failure = ec;
      io_.stop();
    });
  }

  error_code failure;

 private:
  asio::io_context& io_;
  asio::ssl::context& tls_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer retry_;
};

void run_server(uint16_t port) {
  auto files = word_addin::ensure_certificate();
  if (!files.ok()) return set_error("Не удалось подготовить сертификат: " + files.error());
  auto cert_pem = base::read_file(files->first);
  if (!cert_pem.ok()) return set_error("Не удалось прочитать сертификат: " + cert_pem.error().message());
  auto key_pem = base::read_file(files->second);
  if (!key_pem.ok()) return set_error("Не удалось прочитать ключ: " + key_pem.error().message());

  auto tls = make_tls(*cert_pem, *key_pem);
  if (!tls.ok()) return set_error("Не удалось запустить сервер: " + tls.error());
  std::string failure;
  {
    asio::io_context io(1);
    Listener listener(io, **tls);
    if (const error_code ec = listener.open(port)) {
      if (ec == asio::error::address_in_use) {
        return set_error("Порт " + std::to_string(kPort) +
                         " занят. Закройте другую копию Blanko или освободите порт.");
      }
      return set_error("Не удалось запустить сервер: " + ec.message());
    }
    {
      GuardedState& s = state();
      std::lock_guard<std::mutex> hold(s.lock);
      s.value.state = "running";
      s.value.error.clear();
    }
    listener.accept();
    try {
      io.run();
      failure = listener.failure ? listener.failure.message() : "the listener stopped";
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }  // the listening socket and every open connection are closed here
  set_error("Сервер остановлен с ошибкой: " + failure);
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
