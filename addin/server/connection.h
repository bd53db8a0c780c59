// One client connection of the add-in server: the TLS handshake, one request
// and its answer, then the connection is closed; and the table of a server's
// open connections, which bounds how many there are.
//
// Everything runs as asynchronous steps on the server's one thread, so a slow
// or silent client waits on its own socket and never holds the others. The
// handshake and the whole request (request line, headers and the body the
// router asks for) must arrive within kRequestDeadline; headers are capped at
// kHeaderBytes in all and kMaxHeaders lines (431 "слишком большой запрос");
// at most kMaxBody body bytes are ever read and decrypted.
//
// A refusal reaches its client even when the client is still sending, also
// one that writes its whole body before it reads (as a browser's fetch
// does): the answer is written, the sending side of the socket is shut down,
// and whatever the client still sends is taken from the socket and dropped
// undecrypted until the client closes, up to kDrainBytes or kDrainTime.
// Closing earlier would leave bytes unread and reset the connection, which
// can destroy the answer before the client reads it.
//
// A request with a folded header line (one that begins with white space) or
// without exactly one Host header is refused with 400.
//
// At most kMaxConnections are open at once (Connections), so a flood of
// clients cannot exhaust the process's descriptors or memory: past the cap
// a connection still reading its request is closed to make room, the oldest
// of those whose client has sent nothing yet, else the oldest of those in
// the middle of their handshake or request; a flood of silent connections
// thus never pushes out a client that is talking. While every open
// connection is past its request, the server accepts no more. When the last connection of a crowd ends, the memory the crowd
// took is handed back to the system.
//
// Thread safety: everything here runs on the io_context's one thread.
#ifndef BLANKO_ADDIN_SERVER_CONNECTION_H_
#define BLANKO_ADDIN_SERVER_CONNECTION_H_

#include <cstddef>
#include <list>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include "addin/server/connection_limits.h"

namespace addin_server {

class Connection;

// The open connections of one server, oldest first.
class Connections {
 public:
  Connections() = default;
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;

  size_t size() const { return open_.size(); }
  bool full() const { return open_.size() >= kMaxConnections; }

  // True when some open connection is still reading its request.
  bool any_reading() const;

  // Closes a connection still reading its request: the oldest one whose
  // client has sent nothing, else the oldest one still reading. False when
  // no connection is reading.
  bool make_room();

 private:
  friend class Connection;
  std::list<Connection*>::iterator add(Connection* connection);
  void remove(std::list<Connection*>::iterator place) noexcept;

  std::list<Connection*> open_;
  size_t peak_ = 0;  // the most open at once since the memory was last handed back
};

// Serves the client on `socket`; the connection keeps itself alive until it
// is closed, listed in `connections` meanwhile. REQUIRES: `tls` and
// `connections` outlive every connection made with them.
void serve_connection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls,
                      Connections& connections);

}  // namespace addin_server

#endif  // BLANKO_ADDIN_SERVER_CONNECTION_H_
