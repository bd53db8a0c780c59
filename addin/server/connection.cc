#include "addin/server/connection.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "addin/server/http_message.h"
#include "addin/server/router.h"

namespace addin_server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using beast::error_code;

// Unparsed bytes held at most: the whole header block, or a little of the
// body behind it.
constexpr size_t kBufferLimit = 2 * kHeaderBytes;
constexpr std::chrono::seconds kCloseDeadline{1};
constexpr char kTooLarge[] = "слишком большой запрос";
// A crowd at least this large hands its memory back when it has gone; a
// connection or two at a time are not worth the walk over the heap.
constexpr size_t kCrowd = 8;

// A fault in the client's bytes (worth an answer), as opposed to the
// connection ending or timing out (nobody left to answer).
bool is_malformed(const error_code& ec) {
  if (ec.category() != http::make_error_code(http::error::bad_method).category()) return false;
  return ec != http::error::end_of_stream && ec != http::error::partial_message &&
         ec != http::error::short_read && ec != http::error::need_more;
}

}  // namespace

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::ip::tcp::socket socket, asio::ssl::context& tls, Connections& connections)
      : stream_(beast::tcp_stream(std::move(socket)), tls), buffer_(kBufferLimit), connections_(connections) {
    place_ = connections_.add(this);
  }
  ~Connection() { unlist(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool reading() const { return reading_; }

  // Closes the connection to make room for a newer one; its pending steps
  // end with an error and let it go.
  void evict() {
    unlist();
    close();
  }

  void start() {
    tcp().expires_after(kRequestDeadline);
    stream_.async_handshake(asio::ssl::stream_base::server,
                            [self = shared_from_this()](error_code ec) { self->on_handshake(ec); });
  }

 private:
  beast::tcp_stream& tcp() { return beast::get_lowest_layer(stream_); }

  void on_handshake(error_code ec) {
    if (ec) return;
    parser_.header_limit(static_cast<std::uint32_t>(kHeaderBytes));
    // Lengths are the router's to judge; no body is read before it has.
    parser_.body_limit(std::numeric_limits<std::uint64_t>::max());
    http::async_read_header(stream_, buffer_, parser_,
                            [self = shared_from_this()](error_code e, size_t) { self->on_header(e); });
  }

  void on_header(error_code ec) {
    if (ec == http::error::header_limit) return refuse(431, kTooLarge);
    if (ec) {
      if (is_malformed(ec)) return refuse(400, "не удалось прочитать запрос: " + ec.message());
      return;
    }
    const auto& header = parser_.get();
    if (static_cast<size_t>(std::distance(header.begin(), header.end())) > kMaxHeaders) {
      return refuse(431, kTooLarge);
    }
    request_.method = std::string(header.method_string());
    request_.target = std::string(header.target());
    for (const auto& field : header) {
      request_.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    if (body_to_read(request_) > 0 && !parser_.chunked()) {
      parser_.body_limit(kMaxBody);
      http::async_read(stream_, buffer_, parser_,
                       [self = shared_from_this()](error_code e, size_t) { self->on_body(e); });
      return;
    }
    answer();
  }

  void on_body(error_code ec) {
    if (ec) {
      if (!tcp().socket().is_open()) return;  // the deadline passed
      request_.body_error = ec.message();
    } else {
      request_.body = std::move(parser_.get().body());
    }
    answer();
  }

  void answer() {
    reading_ = false;
    handle(request_, response_);
    write();
  }

  // An answer made here, without the router: the request could not be read.
  void refuse(int status, const std::string& message) {
    reading_ = false;
    refused_ = true;
    send_error(response_, status, message);
    write();
  }

  void write() {
    message_.result(static_cast<unsigned>(response_.status));
    message_.version(11);
    for (const auto& [name, value] : response_.headers) message_.insert(name, value);
    message_.keep_alive(false);
    if (response_.has_body) {
      const std::string_view body = response_.body();
      message_.body() = http::span_body<const char>::value_type(body.data(), body.size());
      message_.content_length(body.size());
    }
    tcp().expires_after(kWriteDeadline);
    serializer_.emplace(message_);
    auto done = [self = shared_from_this()](error_code e, size_t) { self->on_written(e); };
    if (request_.method == "HEAD") {
      http::async_write_header(stream_, *serializer_, std::move(done));
    } else {
      http::async_write(stream_, *serializer_, std::move(done));
    }
  }

  void on_written(error_code ec) {
    if (ec) return;
    if (!refused_ && parser_.is_done()) {
      // Everything the client sent was read: an orderly TLS close.
      tcp().expires_after(kCloseDeadline);
      stream_.async_shutdown([self = shared_from_this()](error_code) { self->close(); });
      return;
    }
    drain();
  }

  // The client may still be sending, and may read the answer only once it
  // has sent everything. Closing with its bytes unread would reset the
  // connection and could destroy the answer before the client reads it, so
  // what it sends is taken from the socket, still encrypted, and dropped
  // until it closes or the drain's bounds run out.
  void drain() {
    error_code ignored;
    tcp().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    drain_left_ = kDrainBytes;
    tcp().expires_after(kDrainTime);
    drain_some();
  }

  void drain_some() {
    tcp().async_read_some(asio::buffer(scratch_), [self = shared_from_this()](error_code ec, size_t n) {
      if (ec || n >= self->drain_left_) return self->close();
      self->drain_left_ -= n;
      self->drain_some();
    });
  }

  void close() {
    error_code ignored;
    tcp().socket().close(ignored);
  }

  void unlist() noexcept {
    if (!listed_) return;
    listed_ = false;
    connections_.remove(place_);
  }

  beast::ssl_stream<beast::tcp_stream> stream_;
  beast::flat_buffer buffer_;
  Connections& connections_;
  std::list<Connection*>::iterator place_;
  bool listed_ = true;
  bool reading_ = true;  // until the request is read or refused
  http::request_parser<http::string_body> parser_;
  Request request_;
  Response response_;
  http::response<http::span_body<const char>> message_;
  std::optional<http::response_serializer<http::span_body<const char>>> serializer_;
  bool refused_ = false;
  uint64_t drain_left_ = 0;
  std::array<char, 16384> scratch_{};
};

bool Connections::any_reading() const {
  for (const Connection* c : open_) {
    if (c->reading()) return true;
  }
  return false;
}

bool Connections::close_oldest_reading() {
  for (Connection* c : open_) {
    if (!c->reading()) continue;
    c->evict();
    return true;
  }
  return false;
}

std::list<Connection*>::iterator Connections::add(Connection* connection) {
  auto place = open_.insert(open_.end(), connection);
  peak_ = std::max(peak_, open_.size());
  return place;
}

void Connections::remove(std::list<Connection*>::iterator place) noexcept {
  open_.erase(place);
  if (open_.empty() && peak_ >= kCrowd) {
    // The allocator keeps freed memory for reuse; after a crowd that would
    // leave the process holding its peak for good.
    ::malloc_trim(0);
    peak_ = 0;
  }
}

void serve_connection(asio::ip::tcp::socket socket, asio::ssl::context& tls, Connections& connections) {
  // TLS sends the head and the body of an answer as separate records; without
  // this the second waits for the client's delayed acknowledgement.
  error_code ignored;
  socket.set_option(asio::ip::tcp::no_delay(true), ignored);
  std::make_shared<Connection>(std::move(socket), tls, connections)->start();
}

}  // namespace addin_server
