// blanko-bridge: a test-only HTTP front of the real command dispatcher.
//
//   blanko-bridge [--port N] [--root DIR] [--update-service URL] [--open-refusal TEXT]
//
// Listens on 127.0.0.1 only (port N, 0 or none for any free port), serves the
// page files of DIR (the repository's ui/ by default) and prints one first
// line "http://127.0.0.1:PORT TOKEN" with a random token. POST /invoke with
// the header "X-Bridge-Token: TOKEN" and the body {"cmd": name, "args": {…}}
// answers {"ok": value} or {"error": text}; a call without the right token is
// refused with status 403. The data folder follows APPDATA as in the
// application. Synchronous commands run one at a time, as on the window's
// thread; every file dialog is cancelled and links and folders are recorded,
// not opened. --update-service points the update check at another host;
// --open-refusal makes every link and folder fail to open with TEXT.
#include <httplib.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "base/json_depth.h"
#include "platform/fake_default_handler.h"
#include "platform/scripted_file_dialogs.h"
#include "shell/commands/command_table.h"

namespace {

using commands::Json;

std::string random_token() {
  std::random_device device;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    token += part;
  }
  return token;
}

// Compares without stopping at the first difference.
bool same_secret(const std::string& given, const std::string& token) {
  if (given.size() != token.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < token.size(); ++i) diff |= given[i] ^ token[i];
  return diff == 0;
}

void answer_json(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

struct Options {
  int port = 0;
  std::string root = BLANKO_UI_DIR;
  std::string update_service;
  std::string open_refusal;
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    std::string value = argv[++i];
    if (flag == "--port") {
      char* end = nullptr;
      long port = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return false;
      options.port = static_cast<int>(port);
    } else if (flag == "--root") {
      options.root = value;
    } else if (flag == "--update-service") {
      options.update_service = value;
    } else if (flag == "--open-refusal") {
      options.open_refusal = value;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: blanko-bridge [--port N] [--root DIR] [--update-service URL] "
                 "[--open-refusal TEXT]\n");
    return 2;
  }
  const std::string token = random_token();

  platform::ScriptedFileDialogs dialogs;  // nothing scripted: every dialog is cancelled
  platform::FakeDefaultHandler handler;
  handler.refusal = options.open_refusal;
  commands::Services services;
  services.dialogs = &dialogs;
  services.handler = &handler;
  if (!options.update_service.empty()) services.updates.service = options.update_service;
  const commands::Dispatcher dispatcher = commands::make_dispatcher(services);
  std::mutex window_thread;

  httplib::Server server;
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
  server.set_file_extension_and_mimetype_mapping("js", "text/javascript; charset=utf-8");
  server.set_file_extension_and_mimetype_mapping("mjs", "text/javascript; charset=utf-8");
  server.set_file_extension_and_mimetype_mapping("css", "text/css; charset=utf-8");
  if (std::filesystem::is_directory(options.root)) server.set_mount_point("/", options.root);

  server.Post("/invoke", [&](const httplib::Request& req, httplib::Response& res) {
    if (!same_secret(req.get_header_value("X-Bridge-Token"), token)) {
      answer_json(res, 403, {{"error", "forbidden"}});
      return;
    }
    // Too deep a body is refused before its arguments are copied (recursively).
    Json body = base::json_depth_within(req.body) ? Json::parse(req.body, nullptr, /*allow_exceptions=*/false)
                                                  : Json();
    if (!body.is_object() || !body.contains("cmd") || !body["cmd"].is_string()) {
      answer_json(res, 400, {{"error", "the body must be {\"cmd\": name, \"args\": {...}}"}});
      return;
    }
    Json args = body.contains("args") ? body["args"] : Json::object();
    auto reply = std::make_shared<std::promise<base::Result<Json>>>();
    std::future<base::Result<Json>> answer = reply->get_future();
    {
      std::lock_guard<std::mutex> hold(window_thread);
      dispatcher.handle(body["cmd"].get<std::string>(), args,
                        [reply](base::Result<Json> r) { reply->set_value(std::move(r)); });
    }
    base::Result<Json> result = answer.get();
    if (result) {
      answer_json(res, 200, {{"ok", *result}});
    } else {
      answer_json(res, 200, {{"error", result.error()}});
    }
  });

  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port < 0) {
    std::fprintf(stderr, "blanko-bridge: cannot listen on 127.0.0.1:%d: %s\n", options.port,
                 std::strerror(errno));
    return 1;
  }
  std::printf("http://127.0.0.1:%d %s\n", port, token.c_str());
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
