#include "addin/server/connection.h"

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

// A fault in the client's bytes (worth an answer), as opposed to the
// connection ending or timing out (nobody left to answer).
bool is_malformed(const error_code& ec) {
  if (ec.category() != http::make_error_code(http::error::bad_method).category()) return false;
  return ec != http::error::end_of_stream && ec != http::error::partial_message &&
         ec != http::error::short_read && ec != http::error::need_more;
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::ip::tcp::socket socket, asio::ssl::context& tls)
      : stream_(beast::tcp_stream(std::move(socket)), tls),
        buffer_(kBufferLimit),
        linger_(stream_.get_executor()) {}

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
    handle(request_, response_);
    write();
  }

  // An answer made here, without the router: the request could not be read.
  void refuse(int status, const std::string& message) {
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
    // The client may still be sending. Closing now would reset the
    // connection and could destroy the answer before the client reads it.
    error_code ignored;
    tcp().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    boost::optional<std::uint64_t> remaining;
    if (!refused_) remaining = parser_.content_length_remaining();
    if (remaining && !parser_.chunked()) {
      const uint64_t in_buffer = std::min<uint64_t>(buffer_.size(), *remaining);
      const uint64_t left = *remaining - in_buffer;
      const uint64_t taken = *parser_.content_length() - left;
      const uint64_t budget = kMaxBody > taken ? kMaxBody - taken : 0;
      discard_left_ = std::min(left, budget);
      cut_short_ = left > budget;
      buffer_.consume(buffer_.size());
      tcp().expires_after(kRequestDeadline);
      return discard();
    }
    linger();
  }

  // Reads and drops what is left of a body of declared length, up to the
  // body limit; lingers when the limit left some of it unread.
  void discard() {
    if (discard_left_ == 0) return cut_short_ ? linger() : close();
    const size_t want = static_cast<size_t>(std::min<uint64_t>(discard_left_, scratch_.size()));
    stream_.async_read_some(asio::buffer(scratch_.data(), want),
                            [self = shared_from_this()](error_code ec, size_t n) {
                              if (ec) return self->close();
                              self->discard_left_ -= std::min<uint64_t>(n, self->discard_left_);
                              self->discard();
                            });
  }

  void linger() {
    tcp().expires_never();
    linger_.expires_after(kLinger);
    linger_.async_wait([self = shared_from_this()](error_code) { self->close(); });
  }

  void close() {
    error_code ignored;
    tcp().socket().close(ignored);
  }

  beast::ssl_stream<beast::tcp_stream> stream_;
  beast::flat_buffer buffer_;
  asio::steady_timer linger_;
  http::request_parser<http::string_body> parser_;
  Request request_;
  Response response_;
  http::response<http::span_body<const char>> message_;
  std::optional<http::response_serializer<http::span_body<const char>>> serializer_;
  bool refused_ = false;
  uint64_t discard_left_ = 0;
  bool cut_short_ = false;
  std::array<char, 4096> scratch_{};
};

}  // namespace

void serve_connection(asio::ip::tcp::socket socket, asio::ssl::context& tls) {
  // TLS sends the head and the body of an answer as separate records; without
  // this the second waits for the client's delayed acknowledgement.
  error_code ignored;
  socket.set_option(asio::ip::tcp::no_delay(true), ignored);
  std::make_shared<Connection>(std::move(socket), tls)->start();
}

}  // namespace addin_server
