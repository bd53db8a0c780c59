#include "addin/server/router.h"

#include <mutex>

#include "addin/assets/assets.h"
#include "addin/fields/catalog.h"
#include "addin/fields/custom_fields.h"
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

// The value of the first header with this name (any letter case), or none.
const std::string* first_header(const httplib::Request& request, const char* name) {
  auto it = request.headers.find(name);  // the map compares names ignoring case
  return it == request.headers.end() ? nullptr : &it->second;
}

bool origin_allowed(const httplib::Request& request) {
  const std::string* origin = first_header(request, "Origin");
  if (origin == nullptr) return true;
  for (const char* allowed : kAllowedOrigins) {
    if (*origin == allowed) return true;
  }
  return false;
}

Json catalog_answer() {
  Json answer = Json::object();
  answer["ok"] = true;
  answer["catalog"] = addin_fields::catalog();
  return answer;
}

std::string string_member(const Json& value, const char* name) {
  if (!value.is_object()) return {};
  auto it = value.find(name);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void add_custom_field(const httplib::Request& request, httplib::Response& response,
                      const httplib::ContentReader* reader) {
  const std::string* type = first_header(request, "Content-Type");
  if (type == nullptr || lower_ascii(*type).rfind("application/json", 0) != 0) {
    return send_error(response, 400, "ожидается Content-Type: application/json");
  }
  auto body = read_json(request, reader);
  if (!body.ok()) return send_error(response, 400, body.error());
  auto added = addin_fields::add_custom(string_member(*body, "key"), string_member(*body, "label"),
                                        string_member(*body, "category"));
  if (!added.ok()) return send_error(response, 400, added.error());
  send_json(response, 200, catalog_answer());
}

void delete_custom_field(std::string_view rest, httplib::Response& response) {
  const std::string trimmed = base::trim(rest);
  const std::string key = percent_decode(trimmed);
  if (key.empty()) return send_error(response, 400, "Не указан ключ поля.");
  auto removed = addin_fields::delete_custom(key);
  if (!removed.ok()) return send_error(response, 400, removed.error());
  if (!*removed) return send_error(response, 404, "Поле не найдено.");
  send_json(response, 200, catalog_answer());
}

void route(const httplib::Request& request, httplib::Response& response,
           const httplib::ContentReader* reader) {
  const std::string_view target = request.target;
  const std::string path = percent_decode(target.substr(0, target.find('?')));
  const std::string& method = request.method;
  const bool is_api = path.rfind("/api/", 0) == 0;

  if (method == "OPTIONS") {
    response.status = 204;
    response.set_header("Access-Control-Allow-Origin", kAllowOrigin);
    response.set_header("Access-Control-Allow-Methods", kAllowMethods);
    response.set_header("Access-Control-Allow-Headers", kAllowHeaders);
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
      return send_bytes(response, 200, *manifest, "application/xml; charset=utf-8");
    }
    if (is_api) return send_error(response, 404, kNotFound);
    std::string_view rest = path;
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return serve_static(response, rest.empty() ? std::string_view("taskpane.html") : rest);
  }
  if (method == "POST" && path == "/api/custom") {
    if (!origin_allowed(request)) return send_error(response, 403, "Запрос с чужого origin запрещён.");
    return add_custom_field(request, response, reader);
  }
  constexpr std::string_view kCustomPrefix = "/api/custom/";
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

base::Result<nlohmann::ordered_json> read_json(const httplib::Request& request,
                                               const httplib::ContentReader* reader) {
  const std::string* length_text = first_header(request, "Content-Length");
  if (length_text == nullptr) return Json::object();
  std::string_view digits = *length_text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return Json::object();
  }
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > 6 || std::stoul(std::string(digits)) > kMaxBody) {
    return base::Error("слишком большой запрос");
  }
  const size_t length = std::stoul(std::string(digits));
  if (length == 0) return Json::object();
  std::string body;
  if (reader != nullptr) {
    const bool read = (*reader)([&](const char* data, size_t size) {
      body.append(data, std::min(size, length - body.size()));
      return true;
    });
    if (!read) return base::Error("не удалось прочитать запрос: connection closed before the body ended");
  }
  try {
    return Json::parse(body);
  } catch (const Json::exception& e) {
    return base::Error(std::string("некорректный JSON: ") + e.what());
  }
}

void send_bytes(httplib::Response& response, int status, std::string_view body,
                const std::string& content_type) {
  response.status = status;
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Access-Control-Allow-Origin", kAllowOrigin);
  response.set_header("Access-Control-Allow-Methods", kAllowMethods);
  response.set_header("Access-Control-Allow-Headers", kAllowHeaders);
  response.set_content(body.data(), body.size(), content_type.c_str());
}

void send_json(httplib::Response& response, int status, const nlohmann::ordered_json& value) {
  std::string body;
  try {
    body = value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
  } catch (const Json::exception&) {
    body = "{}";
  }
  send_bytes(response, status, body, "application/json; charset=utf-8");
}

void send_error(httplib::Response& response, int status, const std::string& message) {
  Json body = Json::object();
  body["error"] = message;
  send_json(response, status, body);
}

void serve_static(httplib::Response& response, std::string_view path) {
  auto contents = assets::get(path);
  if (!contents) return send_error(response, 404, "Файл не найден.");
  send_bytes(response, 200, *contents, assets::mime_for(path));
}

void handle(const httplib::Request& request, httplib::Response& response,
            const httplib::ContentReader* reader) {
  static std::mutex one_at_a_time;
  std::lock_guard<std::mutex> hold(one_at_a_time);
  try {
    route(request, response, reader);
  } catch (const std::exception& e) {
    // Nothing below throws by design; an allocation failure still gets an answer.
    send_error(response, 500, e.what());
  }
}

}  // namespace addin_server
