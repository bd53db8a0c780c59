// One client connection of the add-in server: the TLS handshake, one request
// and its answer, then the connection is closed.
//
// Everything runs as asynchronous steps on the server's one thread, so a slow
// or silent client waits on its own socket and never holds the others. The
// handshake and the whole request (request line, headers and the body the
// router asks for) must arrive within kRequestDeadline; headers are capped at
// kHeaderBytes in all and kMaxHeaders lines (431 "слишком большой запрос");
// at most kMaxBody body bytes are ever read.
//
// A refusal reaches its client even when the client is still sending: the
// answer is written, the sending side of the socket is shut down, and then a
// body of declared length is read and discarded up to kMaxBody bytes, while a
// chunked or unreadable one is left unread for kLinger before closing.
//
// Thread safety: start() and everything after it run on the io_context's one
// thread.
#ifndef BLANKO_ADDIN_SERVER_CONNECTION_H_
#define BLANKO_ADDIN_SERVER_CONNECTION_H_

#include <chrono>
#include <cstddef>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

namespace addin_server {

inline constexpr std::chrono::seconds kRequestDeadline{5};
inline constexpr std::chrono::seconds kWriteDeadline{10};
inline constexpr std::chrono::seconds kLinger{1};
inline constexpr size_t kHeaderBytes = 8192;
inline constexpr size_t kMaxHeaders = 64;

// Serves the client on `socket`; the connection keeps itself alive until it
// is closed. REQUIRES: `tls` outlives every connection made with it.
void serve_connection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls);

}  // namespace addin_server

#endif  // BLANKO_ADDIN_SERVER_CONNECTION_H_
