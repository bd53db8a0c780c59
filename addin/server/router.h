// The add-in server's answers: routing one request of the pane to the
// embedded files, the field catalogue, the manifest and the custom fields,
// with the origin, content-type and length checks of the JSON interface.
//
// Every request is answered exactly once; every failure is a status with the
// compact body {"error": message}. handle() runs one request at a time
// across all threads (the library reads requests on several workers, so a
// slow client cannot hold the others, but answers are made one by one).
//
// Thread safety: handle() may be called from any thread.
#ifndef BLANKO_ADDIN_SERVER_ROUTER_H_
#define BLANKO_ADDIN_SERVER_ROUTER_H_

#include <httplib.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace addin_server {

inline constexpr size_t kMaxBody = 65536;

// Answers one request; `reader` reads its body (null when the library has
// none to offer, which reads as an empty body).
void handle(const httplib::Request& request, httplib::Response& response,
            const httplib::ContentReader* reader);

// The request's JSON body: an empty object without a positive
// "Content-Length"; errors "слишком большой запрос", "не удалось прочитать
// запрос: {}" and "некорректный JSON: {}".
base::Result<nlohmann::ordered_json> read_json(const httplib::Request& request,
                                               const httplib::ContentReader* reader);

void send_bytes(httplib::Response& response, int status, std::string_view body,
                const std::string& content_type);
void send_json(httplib::Response& response, int status, const nlohmann::ordered_json& value);
void send_error(httplib::Response& response, int status, const std::string& message);
void serve_static(httplib::Response& response, std::string_view path);

// Decodes "%XX" escapes ("+" stays); the text unchanged when the result is
// not valid UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace addin_server

#endif  // BLANKO_ADDIN_SERVER_ROUTER_H_
