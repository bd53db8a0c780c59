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

}  // namespace

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::ip::tcp::socket socket, asio::ssl::context& tls, Connections& connections)
      : stream_(beast::tcp_stream(std::move(socket)), tls),
        buffer_(kBufferLimit),
        connections_(connections),
        silence_(stream_.get_executor()) {
    place_ = connections_.add(this);
  }
  ~Connection() { unlist(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool reading() const { return stage_ != Stage::kAnswering; }
  bool silent() const { return stage_ == Stage::kSilent; }

  // Closes the connection to make room for a newer one; its pending steps
  // end with an error and let it go.
  void evict() {
    unlist();
    close();
  }

  // Nothing is read until the client has sent something: until then the
  // connection is silent, the first to give way to a newer one.
  void start() {
    deadline_ = std::chrono::steady_clock::now() + kRequestDeadline;
    silence_.expires_at(deadline_);
    silence_.async_wait([self = shared_from_this()](error_code ec) {
      if (!ec) self->close();  // nothing came in time
    });
    tcp().socket().async_wait(asio::socket_base::wait_read,
                              [self = shared_from_this()](error_code ec) { self->on_first_bytes(ec); });
  }

 private:
  enum class Stage {
    kSilent,      // nothing received yet
    kExchanging,  // the handshake or the request under way
    kAnswering,   // the request read or refused
  };

  beast::tcp_stream& tcp() { return beast::get_lowest_layer(stream_); }

  void on_first_bytes(error_code ec) {
    silence_.cancel();
    if (ec || !tcp().socket().is_open()) return;
    stage_ = Stage::kExchanging;
    tcp().expires_at(deadline_);
    stream_.async_handshake(asio::ssl::stream_base::server,
                            [self = shared_from_this()](error_code e) { self->on_handshake(e); });
  }

  void on_handshake(error_code ec) {
    if (ec) return;
    parser_.header_limit(static_cast<std::uint32_t>(kHeaderBytes));
    // Lengths are the router's to judge; no body is read before it has.
    parser_.body_limit(std::numeric_limits<std::uint64_t>::max());
    read_header();
  }

  // The header block is read here rather than by the library's reader, so
  // that every byte the parser takes is seen: the parser joins a folded
  // line to the one before it without telling.
  void read_header() {
    const size_t room = std::min(buffer_.max_size() - buffer_.size(), kHeaderBytes);
    if (room == 0) return refuse(431, kTooLarge);
    stream_.async_read_some(buffer_.prepare(room), [self = shared_from_this()](error_code ec, size_t n) {
      self->on_header_bytes(ec, n);
    });
  }

  void on_header_bytes(error_code ec, size_t n) {
    buffer_.commit(n);
    if (ec) return;  // the client went or the deadline passed: nobody to answer
    error_code parsed;
    const auto bytes = buffer_.data();
    const size_t used = parser_.put(bytes, parsed);
    note_header_bytes(std::string_view(static_cast<const char*>(bytes.data()), used));
    buffer_.consume(used);
    if (parsed == http::error::need_more) return read_header();
    if (parsed == http::error::header_limit) return refuse(431, kTooLarge);
    if (parsed) return refuse(400, "не удалось прочитать запрос: " + parsed.message());
    if (!parser_.is_header_done()) return read_header();
    on_header();
  }

  // Marks the request as folded when a header line begins with white space
  // (a continuation of the line before, which HTTP no longer allows).
  void note_header_bytes(std::string_view bytes) {
    for (char c : bytes) {
      if ((c == ' ' || c == '\t') && after_line_end_) folded_ = true;
      after_line_end_ = c == '\n';
    }
  }

  void on_header() {
    if (folded_) return refuse(400, "не удалось прочитать запрос: заголовок перенесён на другую строку");
    const auto& header = parser_.get();
    if (static_cast<size_t>(std::distance(header.begin(), header.end())) > kMaxHeaders) {
      return refuse(431, kTooLarge);
    }
    if (header.count(http::field::host) != 1) {
      return refuse(400, "не удалось прочитать запрос: нужен ровно один заголовок Host");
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
    stage_ = Stage::kAnswering;
    handle(request_, response_);
    write();
  }

  // An answer made here, without the router: the request could not be read.
  void refuse(int status, const std::string& message) {
    stage_ = Stage::kAnswering;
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
  Stage stage_ = Stage::kSilent;
  std::chrono::steady_clock::time_point deadline_;  // for the handshake and the whole request
  asio::steady_timer silence_;
  bool after_line_end_ = false;  // the last header byte taken was a line feed
  bool folded_ = false;          // a header line began with white space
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

bool Connections::make_room() {
  Connection* oldest_reading = nullptr;
  for (Connection* c : open_) {
    if (c->silent()) {
      c->evict();
      return true;
    }
    if (oldest_reading == nullptr && c->reading()) oldest_reading = c;
  }
  if (oldest_reading == nullptr) return false;
  oldest_reading->evict();
  return true;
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
