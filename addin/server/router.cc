/*
 * Turns one parsed request into a status, headers and a body. handle() passes it to route(), which
 * decodes the path, matches it with the method and ends in one of the send functions, except for
 * OPTIONS, which fills the response itself. Adding or deleting a custom field first passes the
 * origin check and answers with the whole catalogue. body_to_read() has to be asked before
 * handle(), because read_json() parses what already lies in request.body; both take the length
 * from declared_length(), so they agree on the limit.
 */
#include "addin/server/router.h"

#include <algorithm>
#include <optional>

#include "addin/assets/assets.h"
#include "addin/fields/catalog.h"
#include "addin/fields/custom_fields.h"
#include "base/json_depth.h"
#include "base/trim.h"
#include "base/utf8.h"

namespace addin_server {
namespace {

using Json = nlohmann::ordered_json;

constexpr char kAllowOrigin[] = "https://localhost:8443";
constexpr char kAllowMethods[] = "GET, POST, DELETE, OPTIONS";
constexpr char kAllowHeaders[] = "Content-Type";
constexpr const char* kAllowedOrigins[] = {"https://localhost:8443", "http://localhost:8443",
                                           "http://127.0.0.1:8443"};
constexpr char kNotFound[] = "Не найдено.";

// Gives -1 for a character that is no hex digit, which percent_decode() tests before it uses the
// value; 'b' gives 1 + 10 = 11.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A request without an Origin header passes. A header that is present must equal a listed origin
// to the byte, so an empty value or a trailing slash is refused.
bool origin_allowed(const Request& request) {
  const std::string* origin = request.header("Origin");
  if (origin == nullptr) return true;
  for (const char* allowed : kAllowedOrigins) {
    if (*origin == allowed) return true;
  }
  return false;
}

void set_answer(Response& response, int status, const std::string& content_type) {
  response.status = status;
  // The whole header list is replaced, so nothing from an earlier, abandoned answer survives.
  response.headers = {{"Content-Type", content_type},
                      {"Cache-Control", "no-store"},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Access-Control-Allow-Origin", kAllowOrigin},
                      {"Access-Control-Allow-Methods", kAllowMethods},
                      {"Access-Control-Allow-Headers", kAllowHeaders}};
  response.has_body = true;
}

// send_bytes for bytes that live as long as the program: they are not copied.
void send_embedded(Response& response, int status, std::string_view body, const std::string& content_type) {
  set_answer(response, status, content_type);
  // Only one of the two body stores may be in use: this clears the owned one, send_bytes() resets
  // the embedded one.
  response.owned_body.clear();
  response.embedded_body = body;
}

Json catalog_answer() {
  Json answer = Json::object();
  answer["ok"] = true;
  answer["catalog"] = addin_fields::catalog();
  return answer;
}

// Anything but a string member of an object reads as empty: for the body [1] or {"key":5} the key
// is "", and add_custom() decides what to answer.
std::string string_member(const Json& value, const char* name) {
  if (!value.is_object()) return {};
  auto it = value.find(name);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool json_content_type(const Request& request) {
  const std::string* type = request.header("Content-Type");
  // Only the beginning is compared, without regard to case, so "Application/JSON; charset=UTF-8"
  // passes with its parameter.
  return type != nullptr && lower_ascii(*type).rfind("application/json", 0) == 0;
}

// The path of the request target: up to the first "?", percent-decoded.
std::string decoded_path(const Request& request) {
  const std::string_view target = request.target;
  // The query is cut off before decoding, so an escaped question mark stays in the path:
  // "/a%3Fb?x=1" gives "/a?b". Without a "?", find() returns npos and substr() keeps the whole
  // target.
  return percent_decode(target.substr(0, target.find('?')));
}

// The declared "Content-Length": none when missing or not a number; values
// above kMaxBody all read as kMaxBody + 1.
std::optional<size_t> declared_length(const Request& request) {
  const std::string* length_text = request.header("Content-Length");
  if (length_text == nullptr) return std::nullopt;
  std::string_view digits = *length_text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // Leading zeros are gone by now, so more than six digits means at least 1,000,000, above the
  // limit. Returning here also keeps std::stoul from overflowing on a very long number.
  if (digits.size() > 6) return kMaxBody + 1;
  return std::min<size_t>(std::stoul(std::string(digits)), kMaxBody + 1);
}

void add_custom_field(const Request& request, Response& response) {
  if (!json_content_type(request)) {
    return send_error(response, 400, "ожидается Content-Type: application/json");
  }
  auto body = read_json(request);
  if (!body.ok()) return send_error(response, 400, body.error());
  auto added = addin_fields::add_custom(string_member(*body, "key"), string_member(*body, "label"),
                                        string_member(*body, "category"));
  if (!added.ok()) return send_error(response, 400, added.error());
  send_json(response, 200, catalog_answer());
}

void delete_custom_field(std::string_view rest, Response& response) {
  // The path was decoded once in route() and the key is decoded again here, after trimming: "%20"
  // arrives as a space and trims to nothing, while "%2520" arrives as "%20" and becomes a space
  // only now.
  const std::string trimmed = base::trim(rest);
  const std::string key = percent_decode(trimmed);
  if (key.empty()) return send_error(response, 400, "Не указан ключ поля.");
  auto removed = addin_fields::delete_custom(key);
  if (!removed.ok()) return send_error(response, 400, removed.error());
  // An error from delete_custom() is a refusal (400); a false result means there was no such field
  // (404).
  if (!*removed) return send_error(response, 404, "Поле не найдено.");
  send_json(response, 200, catalog_answer());
}

void route(const Request& request, Response& response) {
  const std::string path = decoded_path(request);
  const std::string& method = request.method;
  // Tested on the decoded path, so "/%61pi/nothing" counts as an API path too. "/api" without the
  // final slash does not and is looked up as a file.
  const bool is_api = path.rfind("/api/", 0) == 0;

  // Answered before any path is looked at, so a preflight succeeds for every target; a 204 carries
  // no body and no Content-Type.
  if (method == "OPTIONS") {
    response.status = 204;
    response.headers = {{"Access-Control-Allow-Origin", kAllowOrigin},
                        {"Access-Control-Allow-Methods", kAllowMethods},
                        {"Access-Control-Allow-Headers", kAllowHeaders}};
    response.has_body = false;
    return;
  }
  if (method == "GET") {
    if (path == "/" || path == "/index.html") return serve_static(response, "taskpane.html");
    if (path == "/api/health") {
      Json health = Json::object();
      health["ok"] = true;
      health["app"] = "Blanko";
      health["version"] = 1;
      health["port"] = 8443;
      return send_json(response, 200, health);
    }
    if (path == "/favicon.ico") return serve_static(response, "assets/icon-32.png");
    if (path == "/api/catalog") return send_json(response, 200, addin_fields::catalog());
    if (path == "/api/manifest") {
      auto manifest = assets::manifest();
      if (!manifest) return send_error(response, 404, "Манифест не найден.");
      return send_embedded(response, 200, *manifest, "application/xml; charset=utf-8");
    }
    // Must come after the known API routes and before the file lookup, so that an unknown API path
    // gets the API's own message.
    if (is_api) return send_error(response, 404, kNotFound);
    // Leading slashes are dropped because files are looked up by relative name: "//manifest.xml"
    // becomes "manifest.xml", and "///" becomes empty and falls back to the pane's page.
    std::string_view rest = path;
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return serve_static(response, rest.empty() ? std::string_view("taskpane.html") : rest);
  }
  if (method == "POST" && path == "/api/custom") {
    // The origin is checked before the content type and the body, so a foreign page gets 403
    // whatever it sent.
    if (!origin_allowed(request)) return send_error(response, 403, "Запрос с чужого origin запрещён.");
    return add_custom_field(request, response);
  }
  constexpr std::string_view kCustomPrefix = "/api/custom/";
  // The prefix ends in a slash, so DELETE on "/api/custom" itself falls through to the 404 below.
  if (method == "DELETE" && path.rfind(kCustomPrefix, 0) == 0) {
    if (!origin_allowed(request)) return send_error(response, 403, "Запрос с чужого origin запрещён.");
    return delete_custom_field(std::string_view(path).substr(kCustomPrefix.size()), response);
  }
  send_error(response, 404, kNotFound);
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist and be valid, otherwise the "%" is copied as it stands. "%41" gives 4
    // * 16 + 1 = 65, the letter "A". Decoded output is not scanned again, so "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  if (!base::is_valid_utf8(decoded)) return std::string(text);
  return decoded;
}

size_t body_to_read(const Request& request) {
  // These conditions repeat those of route() and add_custom_field(). Change them together: a
  // request accepted there but given 0 here would be parsed without its body having been read.
  if (request.method != "POST" || decoded_path(request) != "/api/custom") return 0;
  if (!origin_allowed(request) || !json_content_type(request)) return 0;
  const std::optional<size_t> length = declared_length(request);
  return length && *length <= kMaxBody ? *length : 0;
}

base::Result<nlohmann::ordered_json> read_json(const Request& request) {
  const std::optional<size_t> length = declared_length(request);
  if (!length || *length == 0) return Json::object();
  // Tested before body_error and the body, since an oversized body is never asked for and the
  // declared length alone decides.
  if (*length > kMaxBody) return base::Error("слишком большой запрос");
  if (!request.body_error.empty()) return base::Error("не удалось прочитать запрос: " + request.body_error);
  const std::string_view text = std::string_view(request.body).substr(0, *length);
  // The depth is checked on the raw text, before the parser builds any value from it.
  if (!base::json_depth_within(text)) {
    return base::Error("некорректный JSON: nested deeper than " + std::to_string(base::kMaxJsonDepth) + " levels");
  }
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    return base::Error(std::string("некорректный JSON: ") + e.what());
  }
}

void send_bytes(Response& response, int status, std::string_view body, const std::string& content_type) {
  set_answer(response, status, content_type);
  response.owned_body.assign(body);
  response.embedded_body.reset();
}

void send_json(Response& response, int status, const nlohmann::ordered_json& value) {
  std::string body;
  try {
    // Invalid UTF-8 inside a string is replaced instead of making dump() throw; -1 selects the
    // compact form on one line.
    body = value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
  } catch (const Json::exception&) {
    body = "{}";
  }
  send_bytes(response, status, body, "application/json; charset=utf-8");
}

void send_error(Response& response, int status, const std::string& message) {
  Json body = Json::object();
  body["error"] = message;
  send_json(response, status, body);
}

void serve_static(Response& response, std::string_view path) {
  auto contents = assets::get(path);
  if (!contents) return send_error(response, 404, "Файл не найден.");
  send_embedded(response, 200, *contents, assets::mime_for(path));
}

void handle(const Request& request, Response& response) {
  try {
    route(request, response);
  } catch (const std::exception& e) {
    // Nothing below throws by design; an allocation failure still gets an answer.
    send_error(response, 500, e.what());
  }
}

}  // namespace addin_server
