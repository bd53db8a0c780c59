// The add-in's local HTTPS server for the Word task pane: 127.0.0.1:8443
// only, with the certificate of word_addin::ensure_certificate.
//
// start() starts the server on a thread of its own unless one is starting or
// running; the thread prepares the certificate, listens and serves until its
// listener fails. Every failure is written to "addin.log" and kept in the
// state ("error"), and the next start() tries again from the certificate on.
// There is no stop: the server lives until it fails or the process ends.
//
// The listening socket takes SO_REUSEADDR only (never SO_REUSEPORT), so a
// second process cannot share the port; a busy port is recognised by the
// error code EADDRINUSE. All sockets are served asynchronously on the one
// server thread, each request under its own deadline (connection.h), so a
// slow or silent client waits alone and cannot hold the server; requests are
// still answered one at a time, on that thread. At most kMaxConnections are
// open at once (connection.h). An allocation that fails while a connection
// is served ends that connection only; the server goes on.
//
// TLS 1.2 is the oldest protocol accepted, whatever the system's OpenSSL
// configuration allows, and TLS 1.2 is spoken with ECDHE suites with AEAD
// ciphers only.
//
// Thread safety: start() and status() may be called from any thread.
#ifndef BLANKO_ADDIN_SERVER_ADDIN_SERVER_H_
#define BLANKO_ADDIN_SERVER_ADDIN_SERVER_H_

#include <cstdint>

#include "addin/server/server_state.h"

namespace addin_server {

void start();

// start() on another port; the status still reports 8443. For tests, which
// must not take the application's port.
void start_on_port(uint16_t port);

}  // namespace addin_server

#endif  // BLANKO_ADDIN_SERVER_ADDIN_SERVER_H_
