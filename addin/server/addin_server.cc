#include "addin/server/addin_server.h"

#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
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
#include "base/system_error_text.h"

namespace addin_server {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

// A socket error in the words of every other system error the user reads.
std::string system_text(const error_code& ec) {
  if (ec.category() == boost::system::system_category() ||
      ec.category() == boost::system::generic_category()) {
    return base::system_error_text(ec.value());
  }
  return "системная ошибка (" + ec.message() + ")";
}

// The server thread has no stop and runs until the process ends, possibly in
// the middle of a handshake. OpenSSL's own clean-up at exit would free its
// tables under that handshake and crash the exiting process, so it is turned
// off; this must be OpenSSL's first initialisation, hence a static. The
// system takes the memory back at exit anyway.
[[maybe_unused]] const bool kNoOpenSslCleanupAtExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

constexpr std::chrono::milliseconds kAcceptRetry{100};
// How soon accepting is tried again while every open connection is past its
// request and none can make room.
constexpr std::chrono::milliseconds kRoomRetry{20};
constexpr std::chrono::milliseconds kAllocationRetry{10};
constexpr char kTls12Suites[] =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:"
    "ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-CHACHA20-POLY1305";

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
  // Set here rather than left to the system's configuration, which may allow
  // older protocols and weaker suites: TLS 1.2 at least, and for TLS 1.2 only
  // suites with forward secrecy and authenticated encryption (TLS 1.3 has
  // no others).
  if (SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
      SSL_CTX_set_cipher_list(ctx, kTls12Suites) != 1) {
    return base::Error(word_addin::openssl_error("the TLS settings were refused"));
  }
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
// accepting fails for good; `failure` then holds the reason. At most
// kMaxConnections are open: past that, one still reading its request is
// closed for the newcomer (connection.h says which), and while none is
// reading, accepting waits.
class Listener {
 public:
  // REQUIRES: `connections` outlives `io` (which may hold connections until
  // it is destroyed).
  Listener(asio::io_context& io, asio::ssl::context& tls, Connections& connections)
      : io_(io), tls_(tls), connections_(connections), acceptor_(io), retry_(io) {}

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
    if (connections_.full() && !connections_.any_reading()) return retry(kRoomRetry);
    acceptor_.async_accept([this, round = round_](error_code ec, asio::ip::tcp::socket socket) {
      if (round != round_) return;  // abandoned by restart()
      if (!ec) {
        if (connections_.full()) connections_.make_room();
        try {
          serve_connection(std::move(socket), tls_, connections_);
        } catch (const std::bad_alloc&) {
          // This client goes unserved; the socket closes as it unwinds.
        }
        return accept();
      }
      if (is_passing(ec)) return retry(kAcceptRetry);
      failure = ec;
      io_.stop();
    });
  }

  // Abandons the pending accept or retry and starts accepting anew: after a
  // failure unwound a handler, the step that would have accepted the next
  // connection may be gone with it.
  void restart() {
    ++round_;
    error_code ignored;
    acceptor_.cancel(ignored);
    retry_.cancel();
    accept();
  }

  error_code failure;

 private:
  void retry(std::chrono::milliseconds after) {
    retry_.expires_after(after);
    retry_.async_wait([this, round = round_](error_code) {
      if (round == round_) accept();
    });
  }

  asio::io_context& io_;
  asio::ssl::context& tls_;
  Connections& connections_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  uint64_t round_ = 0;  // counts restarts; handlers of an earlier round do nothing
};

// Runs the server's handlers until the listener fails. An allocation that
// fails in a handler unwinds that handler only: the connection it served
// loses its last owner and closes, and the others go on. Answers the reason
// the server stopped.
std::string serve(asio::io_context& io, Listener& listener) {
  bool first = true;
  while (true) {
    try {
      if (first) {
        first = false;
        listener.accept();
      } else {
        listener.restart();
      }
      io.run();
      return listener.failure ? system_text(listener.failure) : "приём соединений остановлен";
    } catch (const std::bad_alloc&) {
      std::this_thread::sleep_for(kAllocationRetry);  // memory may come back in a moment
    } catch (const std::exception& e) {
      return e.what();
    }
  }
}

void run_server(uint16_t port) {
  auto files = word_addin::ensure_certificate();
  if (!files.ok()) return set_error("Не удалось подготовить сертификат: " + files.error());
  auto cert_pem = base::read_file(files->first);
  if (!cert_pem.ok()) return set_error("Не удалось прочитать сертификат: " + base::system_error_text(cert_pem.error()));
  auto key_pem = base::read_file(files->second);
  if (!key_pem.ok()) return set_error("Не удалось прочитать ключ: " + base::system_error_text(key_pem.error()));

  auto tls = make_tls(*cert_pem, *key_pem);
  if (!tls.ok()) return set_error("Не удалось запустить сервер: " + tls.error());
  std::string failure;
  {
    Connections connections;
    asio::io_context io(1);
    Listener listener(io, **tls, connections);
    if (const error_code ec = listener.open(port)) {
      if (ec == asio::error::address_in_use) {
        return set_error("Порт " + std::to_string(kPort) +
                         " занят. Закройте другую копию Blanko или освободите порт.");
      }
      return set_error("Не удалось запустить сервер: " + system_text(ec));
    }
    {
      GuardedState& s = state();
      std::lock_guard<std::mutex> hold(s.lock);
      s.value.state = "running";
      s.value.error.clear();
    }
    failure = serve(io, listener);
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
