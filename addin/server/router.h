// The add-in server's answers: routing one request of the pane to the
// embedded files, the field catalogue, the manifest and the custom fields,
// with the origin, content-type and length checks of the JSON interface.
//
// Every request is answered exactly once; every failure is a status with the
// compact body {"error": message}. The body of a request is read by the
// connection before handle() runs, and only when body_to_read() asks for it,
// so the checks that come before reading (origin, content type, declared
// length) never wait on the client.
//
// Thread safety: the server calls handle() on its one thread, one request at
// a time; the functions keep no state of their own.
#ifndef BLANKO_ADDIN_SERVER_ROUTER_H_
#define BLANKO_ADDIN_SERVER_ROUTER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "addin/server/http_message.h"
#include "base/result.h"

namespace addin_server {

inline constexpr size_t kMaxBody = 65536;

// How many body bytes handle() will read for this request: the declared
// "Content-Length" of a POST to "/api/custom" that passes the origin and
// content-type checks and whose length is 1 to kMaxBody; 0 for every other
// request, whose body is never read.
size_t body_to_read(const Request& request);

// Answers one request into `response`.
void handle(const Request& request, Response& response);

// The request's JSON body: an empty object without a positive
// "Content-Length"; errors "слишком большой запрос", "не удалось прочитать
// запрос: {}" and "некорректный JSON: {}" (also for nesting deeper than
// base::kMaxJsonDepth).
base::Result<nlohmann::ordered_json> read_json(const Request& request);

void send_bytes(Response& response, int status, std::string_view body, const std::string& content_type);
void send_json(Response& response, int status, const nlohmann::ordered_json& value);
void send_error(Response& response, int status, const std::string& message);
void serve_static(Response& response, std::string_view path);

// Decodes "%XX" escapes ("+" stays); the text unchanged when the result is
// not valid UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace addin_server

#endif  // BLANKO_ADDIN_SERVER_ROUTER_H_
