// One request of the pane and its answer, as the router sees them: plain
// values with no tie to the HTTP library, so the router reads headers byte
// for byte as the client sent them (only the white space around a value,
// which HTTP does not count as part of it, is gone).
//
// A Request's body is filled in only when the router asked for it (see
// body_to_read in router.h); the connection reads no body otherwise.
//
// Thread safety: plain values; no internal synchronisation.
#ifndef BLANKO_ADDIN_SERVER_HTTP_MESSAGE_H_
#define BLANKO_ADDIN_SERVER_HTTP_MESSAGE_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace addin_server {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;  // as received: "GET", "BREW", …
  std::string target;  // path and query as received
  HeaderList headers;  // in order; names compared ignoring ASCII case
  std::string body;    // the bytes read, when the body was read
  std::string body_error;  // why reading the body failed; empty otherwise

  // The value of the first header with this name (ASCII case ignored), or null.
  const std::string* header(std::string_view name) const;
};

struct Response {
  int status = 0;
  HeaderList headers;  // sent in this order
  // The body: bytes made for this answer, or an embedded file, which lives as
  // long as the program.
  std::string owned_body;
  std::optional<std::string_view> embedded_body;
  bool has_body = true;  // false: no body and no length (204)

  std::string_view body() const { return embedded_body ? *embedded_body : std::string_view(owned_body); }
};

}  // namespace addin_server

#endif  // BLANKO_ADDIN_SERVER_HTTP_MESSAGE_H_
