#include "addin/server/addin_server.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "addin/assets/assets.h"
#include "addin/fields/custom_fields.h"
#include "addin/server/router.h"
#include "addin/server/test_client.h"
#include "addin/install/certificate.h"
#include "addin/server/connection_limits.h"
#include "base/read_file.h"
#include "base/replace_file.h"
#include "core/catalogue/temp_data_folder.h"
#include "platform/nss_certificate_tool.h"
#include "platform/run_program.h"

// Allocation failures on the server's thread, made on purpose: while
// g_fail_allocation is n > 0, the n-th allocation of kFailingSize bytes or
// more made there from then on throws std::bad_alloc. Smaller ones are
// spared: the JSON library allocates while it destroys a value, where a
// failure ends any program.
std::atomic<int> g_fail_allocation{0};
constexpr std::size_t kFailingSize = 4096;

bool on_server_thread() {
  char name[16] = {};
  return pthread_getname_np(pthread_self(), name, sizeof name) == 0 && std::strcmp(name, "BlankoAddinSrv") == 0;
}

void* operator new(std::size_t size) {
  if (size >= kFailingSize && g_fail_allocation.load(std::memory_order_relaxed) > 0 && on_server_thread() &&
      g_fail_allocation.fetch_sub(1) == 1) {
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Out of line, so that the compiler does not pair a free() it can see with
// the new-expression of the caller.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }

namespace addin_server {
namespace {

using testing::HasSubstr;
using Json = nlohmann::ordered_json;

using test_client::free_port;

// Sends `request` as written over TLS and answers the whole response.
std::string tls_exchange(uint16_t port, const std::string& request) {
  const int fd = test_client::connect_to(port, 0);
  if (fd < 0) return "<no connection>";
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  std::string response;
  if (SSL_connect(ssl) == 1 && SSL_write(ssl, request.data(), static_cast<int>(request.size())) > 0) {
    char buffer[16384];
    int n;
    while ((n = SSL_read(ssl, buffer, sizeof buffer)) > 0) response.append(buffer, static_cast<size_t>(n));
  }
  SSL_free(ssl);
  SSL_CTX_free(ctx);
  ::close(fd);
  return response;
}

struct Answer {
  int status = 0;
  std::string headers;  // the header block, lower-cased names and values as sent
  std::string body;
};

Answer parse(const std::string& response) {
  Answer answer;
  const size_t end = response.find("\r\n\r\n");
  if (response.size() < 12 || end == std::string::npos) return answer;
  answer.status = std::stoi(response.substr(9, 3));
  answer.headers = response.substr(0, end);
  answer.body = response.substr(end + 4);
  return answer;
}

Answer request(uint16_t port, const std::string& method, const std::string& target,
               const std::string& extra_headers = "", const std::string& body = "") {
  std::string text = method + " " + target + " HTTP/1.1\r\nHost: localhost\r\n" + extra_headers;
  if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  text += "\r\n" + body;
  return parse(tls_exchange(port, text));
}

// A request through a client whose every wait is bounded: the server may
// drop it at any point.
int bounded_status(uint16_t port, const std::string& text) {
  test_client::TlsClient client(port);
  if (!client.ok() || !client.send(text)) return 0;
  return test_client::status_of(client.read_all());
}

constexpr char kHealth[] = "GET /api/health HTTP/1.1\r\nHost: localhost\r\n\r\n";

bool wait_for_state(const std::string& wanted) {
  for (int i = 0; i < 500; ++i) {
    if (status().state == wanted) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string error_of(const Answer& answer) {
  Json body = Json::parse(answer.body, nullptr, false);
  return body.is_object() && body.contains("error") ? body["error"].get<std::string>() : "<" + answer.body + ">";
}

// What the server may take from a socket beyond the request's own bytes: the
// handshake and TLS framing, and one record that the TLS layer reads ahead
// into its buffer (at most 17 KiB) but never decrypts.
constexpr size_t kTlsSlack = 4096 + 17 * 1024;

// Runs first in this program: the server has not been started yet.
TEST(ServerStart, BusyPortEndsInErrorWithOneLogLine) {
  catalogue::TempDataFolder data;
  ServerStatus before = status();
  EXPECT_EQ(before.state, "stopped");
  EXPECT_FALSE(before.running);
  EXPECT_EQ(before.port, 8443);
  EXPECT_EQ(before.url, "https://localhost:8443/taskpane.html");
  EXPECT_EQ(before.error, "");

  // Another program holds the port, with SO_REUSEADDR as servers usually set.
  const uint16_t port = free_port();
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(holder, 4), 0);

  start_on_port(port);
  ASSERT_TRUE(wait_for_state("error")) << status().state;
  const std::string busy = "Порт 8443 занят. Закройте другую копию Blanko или освободите порт.";
  EXPECT_EQ(status().error, busy);
  EXPECT_FALSE(status().running);
  const std::string log = base::read_file(data.data_dir() / "addin.log").value_or("");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  EXPECT_THAT(log, HasSubstr(" " + busy + "\n"));
  ::close(holder);
}

class Server : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::signal(SIGPIPE, SIG_IGN);  // clients write to connections the server has ended
    data_ = new catalogue::TempDataFolder;
    port_ = free_port();
    start_on_port(port_);
    ASSERT_TRUE(wait_for_state("running")) << status().error;
  }
  // The server and its data folder stay until the program ends.

  void SetUp() override { std::filesystem::remove(addin_fields::custom_fields_path()); }

  static inline catalogue::TempDataFolder* data_ = nullptr;
  static inline uint16_t port_ = 0;
};

TEST_F(Server, RunsAndAnswersTheFixedRoutes) {
  EXPECT_TRUE(status().running);
  EXPECT_EQ(status().error, "");
  start_on_port(port_);  // a second start changes nothing
  EXPECT_EQ(status().state, "running");

  Answer health = request(port_, "GET", "/api/health");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, R"({"ok":true,"app":"Blanko","version":1,"port":8443})");
  for (const char* header : {"Content-Type: application/json; charset=utf-8", "Cache-Control: no-store",
                             "X-Content-Type-Options: nosniff",
                             "Access-Control-Allow-Origin: https://localhost:8443",
                             "Access-Control-Allow-Methods: GET, POST, DELETE, OPTIONS",
                             "Access-Control-Allow-Headers: Content-Type"}) {
    EXPECT_THAT(health.headers, HasSubstr(header));
  }

  Answer options = request(port_, "OPTIONS", "/anything");
  EXPECT_EQ(options.status, 204);
  EXPECT_THAT(options.headers, HasSubstr("Access-Control-Allow-Origin: https://localhost:8443"));
  EXPECT_THAT(options.headers, testing::Not(HasSubstr("Cache-Control")));

  Answer catalog = request(port_, "GET", "/api/catalog");
  EXPECT_EQ(catalog.status, 200);
  EXPECT_EQ(Json::parse(catalog.body)["entities"].size(), 41u);

  Answer manifest = request(port_, "GET", "/api/manifest");
  EXPECT_EQ(manifest.status, 200);
  EXPECT_THAT(manifest.headers, HasSubstr("Content-Type: application/xml; charset=utf-8"));
  EXPECT_EQ(manifest.body, *assets::manifest());
}

TEST_F(Server, PathsFindFilesOrAnswerNotFound) {
  const auto page = assets::get("taskpane.html");
  struct Case {
    const char* method;
    const char* target;
    int status;
    const char* error;  // expected error text, or null for the file
    const char* file;
  } cases[] = {
      {"GET", "/", page ? 200 : 404, page ? nullptr : "Файл не найден.", "taskpane.html"},
      {"GET", "/index.html", page ? 200 : 404, page ? nullptr : "Файл не найден.", "taskpane.html"},
      {"GET", "/?x=1", page ? 200 : 404, page ? nullptr : "Файл не найден.", "taskpane.html"},
      {"GET", "///", page ? 200 : 404, page ? nullptr : "Файл не найден.", "taskpane.html"},
      {"GET", "/manifest.xml?v=5", 200, nullptr, "manifest.xml"},
      {"GET", "//manifest.xml", 200, nullptr, "manifest.xml"},
      {"GET", "/%6danifest.xml", 200, nullptr, "manifest.xml"},
      {"GET", "/Manifest.xml", 404, "Файл не найден.", nullptr},
      {"GET", "/assets", 404, "Файл не найден.", nullptr},
      {"GET", "/api", 404, "Файл не найден.", nullptr},
      {"GET", "/ner/data/surnames.json.gz", 404, "Файл не найден.", nullptr},
      {"GET", "/nothing.js", 404, "Файл не найден.", nullptr},
      {"GET", "/api/", 404, "Не найдено.", nullptr},
      {"GET", "/api/nothing", 404, "Не найдено.", nullptr},
      {"GET", "/%61pi/nothing", 404, "Не найдено.", nullptr},
      {"HEAD", "/", 404, nullptr, nullptr},
      {"PUT", "/api/custom", 404, "Не найдено.", nullptr},
      {"PATCH", "/", 404, "Не найдено.", nullptr},
      {"CONNECT", "/", 404, "Не найдено.", nullptr},
      {"TRACE", "/", 404, "Не найдено.", nullptr},
      {"BREW", "/", 404, "Не найдено.", nullptr},
      {"POST", "/api/other", 404, "Не найдено.", nullptr},
      {"DELETE", "/api/custom", 404, "Не найдено.", nullptr},
      {"DELETE", "/api/other/x", 404, "Не найдено.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    Answer answer = request(port_, c.method, c.target);
    EXPECT_EQ(answer.status, c.status);
    if (c.error) {
      EXPECT_EQ(error_of(answer), c.error);
    }
    if (c.file && c.status == 200) {
      EXPECT_TRUE(answer.body == *assets::get(c.file));
      EXPECT_THAT(answer.headers, HasSubstr("Content-Type: " + assets::mime_for(c.file)));
    }
  }
}

TEST_F(Server, AddsAndDeletesCustomFields) {
  const std::string json = "Content-Type: Application/JSON; charset=UTF-8\r\n";
  Answer added = request(port_, "POST", "/api/custom", json, R"({"key":" my_field ","label":"Моё"})");
  ASSERT_EQ(added.status, 200) << added.body;
  Json body = Json::parse(added.body);
  EXPECT_EQ(body.begin().key(), "ok");
  EXPECT_EQ(body["catalog"]["entities"].size(), 42u);
  EXPECT_EQ(body["catalog"]["entities"][41]["key"], "my_field");

  struct Case {
    const char* method;
    const char* target;
    std::string headers;
    std::string body;
    int status;
    std::string error;
  } refused[] = {
      {"POST", "/api/custom", json, R"({"key":"my_field"})", 400, "Поле «my_field» уже добавлено."},
      {"POST", "/api/custom", json, "[1]", 400, "Ключ может содержать только латинские буквы, цифры и «_», и не может начинаться с цифры. Пример: my_field"},
      {"POST", "/api/custom", json, R"({"key":5})", 400, "Ключ может содержать только латинские буквы, цифры и «_», и не может начинаться с цифры. Пример: my_field"},
      {"POST", "/api/custom", json + "Content-Length: 0\r\n", "", 400, "Ключ может содержать только латинские буквы, цифры и «_», и не может начинаться с цифры. Пример: my_field"},
      {"POST", "/api/custom", "Content-Type: text/plain\r\n", "{}", 400, "ожидается Content-Type: application/json"},
      {"POST", "/api/custom", "", "{}", 400, "ожидается Content-Type: application/json"},
      {"POST", "/api/custom", json + "Origin: https://127.0.0.1:8443\r\n", R"({"key":"x"})", 403, "Запрос с чужого origin запрещён."},
      {"POST", "/api/custom", json + "Origin: https://localhost:8443/\r\n", R"({"key":"x"})", 403, "Запрос с чужого origin запрещён."},
      {"DELETE", "/api/custom/x", "Origin: https://evil.example\r\n", "", 403, "Запрос с чужого origin запрещён."},
      // Header values reach the origin check as sent: empty, or percent-encoded.
      {"POST", "/api/custom", json + "Origin:\r\n", R"({"key":"x"})", 403, "Запрос с чужого origin запрещён."},
      {"POST", "/api/custom", json + "Origin: \r\n", R"({"key":"x"})", 403, "Запрос с чужого origin запрещён."},
      {"POST", "/api/custom", json + "Origin: https%3A%2F%2Flocalhost%3A8443\r\n", R"({"key":"x"})", 403, "Запрос с чужого origin запрещён."},
      {"DELETE", "/api/custom/my_field", "Origin:\r\n", "", 403, "Запрос с чужого origin запрещён."},
      {"DELETE", "/api/custom/my_field", "Origin: https%3A%2F%2Flocalhost%3A8443\r\n", "", 403, "Запрос с чужого origin запрещён."},
      // Only the first Origin counts.
      {"POST", "/api/custom", json + "Origin: https://evil.example\r\nOrigin: https://localhost:8443\r\n", R"({"key":"x"})", 403, "Запрос с чужого origin запрещён."},
      {"DELETE", "/api/custom/", "", "", 400, "Не указан ключ поля."},
      {"DELETE", "/api/custom/%20", "", "", 400, "Не указан ключ поля."},
      {"DELETE", "/api/custom/_date", "", "", 400, "Готовые поля удалить нельзя."},
      {"DELETE", "/api/custom/other", "", "", 404, "Поле не найдено."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target + " " + c.headers + c.body);
    Answer answer = request(port_, c.method, c.target, c.headers, c.body);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(error_of(answer), c.error);
  }
  // A JSON body that does not parse names the parser's complaint.
  Answer broken = request(port_, "POST", "/api/custom", json, "{nope");
  EXPECT_EQ(broken.status, 400);
  EXPECT_THAT(error_of(broken), testing::StartsWith("некорректный JSON: "));

  EXPECT_EQ(addin_fields::load_custom().size(), 1u);
  Answer allowed_origin = request(port_, "POST", "/api/custom", json + "Origin: http://127.0.0.1:8443\r\n",
                                  R"({"key":"second"})");
  EXPECT_EQ(allowed_origin.status, 200);
  Answer removed = request(port_, "DELETE", "/api/custom/%2520my_field%2520");
  ASSERT_EQ(removed.status, 200) << removed.body;
  EXPECT_EQ(Json::parse(removed.body)["catalog"]["entities"].size(), 42u);
  EXPECT_EQ(addin_fields::load_custom().at(0).key, "second");
}

TEST_F(Server, BodyLengthLimit) {
  const std::string head = "POST /api/custom HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n";
  // Refused from the declared length alone: no body byte is sent.
  Answer refused = parse(tls_exchange(port_, head + "Content-Length: 65537\r\n\r\n"));
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(error_of(refused), "слишком большой запрос");

  // 65536 bytes are read: a valid field, padded with white space.
  std::string body = R"({"key":"long","label":"x"})";
  body += std::string(65536 - body.size(), ' ');
  ASSERT_EQ(body.size(), 65536u);
  Answer read = parse(tls_exchange(port_, head + "Content-Length: 65536\r\n\r\n" + body));
  EXPECT_EQ(read.status, 200) << read.body.substr(0, 200);
}

// While a misbehaving client keeps at it, a normal client asking
// /api/health is still answered at once, every time: its client gives up
// on any wait of a second, so a server held by the others answers it
// nothing.
TEST_F(Server, MisbehavingClientsDoNotHoldOthers) {
  const uint16_t port = port_;
  std::atomic<uint64_t> chunked_consumed{0};
  struct Case {
    const char* name;
    int copies;
    std::function<void(const std::atomic<bool>&)> run;
  } cases[] = {
      {"trickled body", 1, [port](const std::atomic<bool>& stop) { test_client::trickle_body(port, stop); }},
      {"slow header lines", 8, [port](const std::atomic<bool>& stop) { test_client::slow_headers(port, stop); }},
      {"endless chunked body", 1,
       [&](const std::atomic<bool>& stop) { test_client::endless_chunked(port, stop, &chunked_consumed); }},
      {"100,000 header lines", 1, [port](const std::atomic<bool>& stop) { test_client::huge_header(port, stop); }},
      {"silent connections", 1,
       [port](const std::atomic<bool>& stop) {
         std::vector<int> silent;
         for (int i = 0; i < 20; ++i) silent.push_back(test_client::connect_to(port));
         while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
         for (int fd : silent) ::close(fd);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> stop{false};
    std::vector<std::thread> hostile;
    for (int i = 0; i < c.copies; ++i) hostile.emplace_back(c.run, std::cref(stop));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(bounded_status(port_, kHealth), 200);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    stop = true;
    for (std::thread& t : hostile) t.join();
  }
  // The chunked body, which nobody decrypts, is taken from the socket no
  // further than the drain's bound.
  EXPECT_GT(chunked_consumed, 0u);
  EXPECT_LE(chunked_consumed, kDrainBytes + kMaxBody + kTlsSlack);
}

// A refused request gets its answer even while the client is still sending
// (it notices the answer and stops, as browsers do), and a body the router
// does not want is taken from the socket no further than the drain's bound.
TEST_F(Server, RefusalsReachClientsThatAreStillSending) {
  const std::string post = "POST /api/custom HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n";
  const std::string chunk = "1000\r\n" + std::string(4096, '{') + "\r\n";
  struct Case {
    const char* name;
    std::string head;
    std::string body;  // sent after the head; repeated while `endless`
    bool endless;
    int status;
    std::string error;  // the answer's error text, or its beginning
    bool pausing = true;  // also tried with a pause in the middle of each send
  } cases[] = {
      {"declared 65,537", post + "Content-Length: 65537\r\n\r\n", std::string(65537, 'x'), false, 400,
       "слишком большой запрос"},
      {"declared 10,000,000", post + "Content-Length: 10000000\r\n\r\n", std::string(16384, 'x'), true, 400,
       "слишком большой запрос"},
      {"chunked, never ending", post + "Transfer-Encoding: chunked\r\n\r\n", chunk, true, 400,
       "Ключ может содержать"},
      {"length and chunked", post + "Content-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n", chunk, true, 400,
       "не удалось прочитать запрос: "},
      {"100,000 header lines", "GET /api/health HTTP/1.1\r\n", "X-Line: some value of a header line\r\n", true, 431,
       "слишком большой запрос", false},
      {"65 header lines", "GET /api/health HTTP/1.1\r\n" + [] {
         std::string lines;
         for (int i = 0; i < 65; ++i) lines += "X-" + std::to_string(i) + ": 1\r\n";
         return lines + "\r\n";
       }(), "", false, 431, "слишком большой запрос", false},
  };
  for (const Case& c : cases) {
    for (bool pause : {false, true}) {
      if (pause && !c.pausing) continue;
      SCOPED_TRACE(std::string(c.name) + (pause ? ", pausing mid-body" : ""));
      test_client::TlsClient client(port_);
      ASSERT_TRUE(client.ok());
      const uint16_t mine = test_client::local_port_of(client.fd());
      client.send(c.head);
      uint64_t consumed = 0;
      auto send_body = [&] {
        const std::string_view body = c.body;
        const size_t half = pause ? body.size() / 2 : body.size();
        if (!client.send(body.substr(0, half))) return false;
        if (pause) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const bool sent = client.send(body.substr(half));
        consumed = std::max(consumed, test_client::server_consumed(port_, mine).value_or(0));
        return sent;
      };
      if (!c.endless) {
        // The whole request, whatever comes back meanwhile, and then the
        // answer.
        send_body();
        for (int i = 0; i < 500 && !client.answer_waiting(); ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        consumed = std::max(consumed, test_client::server_consumed(port_, mine).value_or(0));
      } else {
        // Until the answer comes, as a browser does.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < until && !client.answer_waiting() && send_body()) {
        }
      }
      const Answer answer = parse(client.read_all());
      EXPECT_EQ(answer.status, c.status);
      EXPECT_THAT(error_of(answer), testing::StartsWith(c.error));
      EXPECT_LE(consumed, kDrainBytes + kMaxBody + c.head.size() + kTlsSlack);
    }
  }
  EXPECT_TRUE(addin_fields::load_custom().empty());
}

// A client that writes its whole body before it reads, as a browser's fetch
// does, still gets the refusal, for bodies far above the limit.
TEST_F(Server, RefusalReachesAClientThatWritesItsWholeBodyFirst) {
  const std::string post = "POST /api/custom HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n";
  const size_t size = 16 << 20;
  std::string chunked;
  for (size_t sent = 0; sent < size; sent += 0x4000) chunked += "4000\r\n" + std::string(0x4000, '{') + "\r\n";
  chunked += "0\r\n\r\n";
  struct Case {
    const char* name;
    std::string request;
    std::string error;
  } cases[] = {
      {"declared 16 MiB", post + "Content-Length: " + std::to_string(size) + "\r\n\r\n" + std::string(size, 'x'),
       "слишком большой запрос"},
      {"chunked 16 MiB", post + "Transfer-Encoding: chunked\r\n\r\n" + chunked, "Ключ может содержать"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_client::TlsClient client(port_);
    ASSERT_TRUE(client.ok());
    ASSERT_TRUE(client.send(c.request));
    const Answer answer = parse(client.read_all());
    EXPECT_EQ(answer.status, 400);
    EXPECT_THAT(error_of(answer), testing::StartsWith(c.error));
  }
}

// A body nested deeper than any real request is refused before it is walked.
TEST_F(Server, DeeplyNestedBodyIsRefused) {
  const std::string body = R"({"key":"deep","x":)" + std::string(30000, '[') + std::string(30000, ']') + "}";
  Answer answer = request(port_, "POST", "/api/custom", "Content-Type: application/json\r\n", body);
  EXPECT_EQ(answer.status, 400);
  EXPECT_THAT(error_of(answer), testing::StartsWith("некорректный JSON: "));
  EXPECT_TRUE(addin_fields::load_custom().empty());
}

size_t resident_bytes() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<size_t>(resident) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// 2,000 silent connections, held by another process, while this one has the
// desktop's usual 1,024 descriptors: the server keeps answering, the process
// keeps descriptors for its other work, and the memory is handed back after.
// (How soon it answers under the flood is measured by bench/server_bench.)
TEST_F(Server, FloodOfConnectionsLeavesTheProcessServing) {
  constexpr int kFlood = 2000;
  constexpr auto kHold = std::chrono::seconds(6);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit desktop = saved;
  desktop.rlim_cur = std::min<rlim_t>(1024, saved.rlim_max);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &desktop), 0);
  for (int i = 0; i < 4; ++i) request(port_, "GET", "/api/health");
  [[maybe_unused]] const size_t before = resident_bytes();

  const pid_t flood = ::fork();
  ASSERT_GE(flood, 0);
  if (flood == 0) {
    rlimit wide = saved;
    wide.rlim_cur = std::min<rlim_t>(saved.rlim_max, kFlood + 64);
    ::setrlimit(RLIMIT_NOFILE, &wide);
    const auto end = std::chrono::steady_clock::now() + kHold;
    for (int i = 0; i < kFlood && std::chrono::steady_clock::now() < end; ++i) test_client::connect_to(port_);
    std::this_thread::sleep_until(end);
    ::_exit(0);
  }
  int answered = 0, asked = 0;
  bool certificate_ok = true;
  const auto until = std::chrono::steady_clock::now() + kHold;
  while (std::chrono::steady_clock::now() < until) {
    if (request(port_, "GET", "/api/health").status == 200) ++answered;
    ++asked;
    // What installing needs: descriptors to read the certificate pair.
    certificate_ok = certificate_ok && word_addin::ensure_certificate().ok();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  int child_status = 0;
  ::waitpid(flood, &child_status, 0);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_GE(answered * 100, asked * 95) << answered << " of " << asked << " answered";
  EXPECT_TRUE(certificate_ok);
#if !defined(__SANITIZE_ADDRESS__)  // its quarantine keeps freed memory on purpose
  size_t after = resident_bytes();
  for (int i = 0; i < 50 && after > before + (32u << 20); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    after = resident_bytes();
  }
  EXPECT_LE(after, before + (32u << 20)) << "from " << before / 1024 << " KiB to " << after / 1024 << " KiB";
#endif
  EXPECT_EQ(request(port_, "GET", "/api/health").status, 200);
}

// With every place taken by a silent client, a new client is served at once:
// the oldest silent one gives way, the newer ones are kept.
TEST_F(Server, OldestConnectionStillReadingGivesWayPastTheCap) {
  std::vector<int> silent;
  for (size_t i = 0; i < kMaxConnections; ++i) silent.push_back(test_client::connect_to(port_));
  auto all_accepted = [&] {
    for (int fd : silent) {
      if (!test_client::server_consumed(port_, test_client::local_port_of(fd))) return false;
    }
    return true;
  };
  for (int i = 0; i < 500 && !all_accepted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(all_accepted());
  // Served before the silent ones time out: the client gives up on any wait
  // of a second.
  EXPECT_EQ(bounded_status(port_, kHealth), 200);
  // Closed by the server: reading ends at once. Kept: reading waits out the
  // client's one-second limit.
  auto closed = [](int fd) {
    char byte;
    return ::recv(fd, &byte, 1, 0) == 0;
  };
  EXPECT_TRUE(closed(silent.front()));
  EXPECT_FALSE(closed(silent.back()));
  for (int fd : silent) ::close(fd);
}

// An allocation that fails anywhere in serving a request ends that request's
// connection at most: the server goes on answering.
TEST_F(Server, AllocationFailureEndsOnlyItsConnection) {
  const std::string body = R"({"key":"mem","label":"Память"})";
  const std::string post = "POST /api/custom HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const std::string health = "GET /api/health HTTP/1.1\r\nHost: localhost\r\n\r\n";
  int failed = 0;
  for (int n = 1; n <= 24; ++n) {
    g_fail_allocation = n;
    const int status_code = bounded_status(port_, n % 2 == 0 ? post : health);
    if (g_fail_allocation.exchange(0) == 0) {
      ++failed;  // the n-th allocation came and failed
    } else {
      EXPECT_NE(status_code, 0) << "nothing failed, yet no answer to request " << n;
    }
    ASSERT_EQ(bounded_status(port_, health), 200) << "after failing allocation " << n;
    std::filesystem::remove(addin_fields::custom_fields_path());
  }
  EXPECT_GE(failed, 4);  // the connection, its buffers, the answers
  EXPECT_TRUE(status().running);
}

// The outcome of a TLS handshake with the server, the client limited to one
// protocol version and a cipher list (TLS 1.2 and older), at the lowest
// security level so that the client itself refuses nothing.
bool handshake(uint16_t port, int version, const char* ciphers) {
  const int fd = test_client::connect_to(port);
  if (fd < 0) return false;
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_security_level(ctx, 0);
  SSL_CTX_set_min_proto_version(ctx, version);
  SSL_CTX_set_max_proto_version(ctx, version);
  if (ciphers != nullptr) SSL_CTX_set_cipher_list(ctx, ciphers);
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  const bool done = SSL_connect(ssl) == 1;
  SSL_free(ssl);
  SSL_CTX_free(ctx);
  ::close(fd);
  return done;
}

// Old protocols and weak TLS 1.2 suites are refused, also where the system's
// OpenSSL configuration allows them: the test runs once more in a process of
// its own under such a configuration.
TEST_F(Server, OldProtocolsAndWeakSuitesAreRefused) {
  struct Case {
    const char* name;
    int version;
    const char* ciphers;
    bool accepted;
  } cases[] = {
      {"TLS 1.0", TLS1_VERSION, "ALL:@SECLEVEL=0", false},
      {"TLS 1.1", TLS1_1_VERSION, "ALL:@SECLEVEL=0", false},
      {"TLS 1.2, CBC with SHA-1", TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES256-SHA:@SECLEVEL=0", false},
      {"TLS 1.2, CBC with SHA-256", TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA256:@SECLEVEL=0", false},
      {"TLS 1.2, ECDHE with AES-GCM", TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256", true},
      {"TLS 1.2, ECDHE with ChaCha20-Poly1305", TLS1_2_VERSION, "ECDHE-ECDSA-CHACHA20-POLY1305", true},
      {"TLS 1.3", TLS1_3_VERSION, nullptr, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(handshake(port_, c.version, c.ciphers), c.accepted) << c.name;
  }
  if (std::getenv("BLANKO_PERMISSIVE_OPENSSL") != nullptr) return;  // this is the second run

  const auto conf = data_->root() / "permissive-openssl.cnf";
  ASSERT_TRUE(base::replace_file(conf, conf.string() + ".t",
                                 "openssl_conf = init\n[init]\nssl_conf = ssl\n[ssl]\n"
                                 "system_default = permissive\n[permissive]\nMinProtocol = TLSv1\n"
                                 "CipherString = ALL:@SECLEVEL=0\n")
                  .ok());
  // run_program passes this process's environment on.
  ::setenv("OPENSSL_CONF", conf.c_str(), 1);
  ::setenv("BLANKO_PERMISSIVE_OPENSSL", "1", 1);
  auto run = platform::run_program("/proc/self/exe", {"--gtest_filter=Server.OldProtocolsAndWeakSuitesAreRefused"});
  ::unsetenv("OPENSSL_CONF");
  ::unsetenv("BLANKO_PERMISSIVE_OPENSSL");
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run->exit_code, 0) << run->out << run->err;
  EXPECT_THAT(run->out, HasSubstr("[  PASSED  ] 1 test"));
}

// The generated certificate satisfies a browser once it is in the user's NSS
// database: the page loads with no certificate error.
TEST_F(Server, ChromiumLoadsThePaneOnceTheCertificateIsTrusted) {
  if (!std::filesystem::exists("/usr/bin/chromium")) GTEST_SKIP() << "no Chromium";
  const auto home = data_->root() / "home";
  std::filesystem::create_directories(home);
  const std::string cert = (data_->data_dir() / "addin" / "certs" / "localhost.pem").string();
  const std::string url = "https://localhost:" + std::to_string(port_) + "/manifest.xml";
  auto load = [&] {
    // run_program's environment is this process's, so HOME is set around it.
    const char* saved = std::getenv("HOME");
    const std::string saved_home = saved ? saved : "";
    ::setenv("HOME", home.c_str(), 1);
    auto run = platform::run_program(
        "/usr/bin/chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                              "--disable-component-update", "--disable-sync", "--no-first-run", "--dump-dom", url});
    ::setenv("HOME", saved_home.c_str(), 1);
    return run.ok() ? run->out : std::string();
  };
  platform::NssCertificateTool nss;
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", home.c_str(), 1);
  auto added = nss.run({"-f", "-user", "-addstore", "Root", cert});
  ::setenv("HOME", saved_home.c_str(), 1);
  ASSERT_TRUE(added.ok() && added->exit_code == 0);
  EXPECT_THAT(load(), HasSubstr("OfficeApp"));
}

// Every request names its host once, on one line: no Host, two of them or a
// header line continued on the next is refused before the router sees it.
TEST_F(Server, HostHeaderAndFoldedLinesAreChecked) {
  const std::string body = R"({"key":"folded"})";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  struct Case {
    const char* name;
    std::string text;
    int status;
  } cases[] = {
      {"one Host", "GET /api/health HTTP/1.1\r\nHost: localhost\r\n\r\n", 200},
      {"one host in lower case", "GET /api/health HTTP/1.1\r\nhost: localhost\r\n\r\n", 200},
      {"white space inside a value", "GET /api/health HTTP/1.1\r\nHost: localhost\r\nX-A: 1 \t 2\r\n\r\n", 200},
      {"no Host", "GET /api/health HTTP/1.1\r\n\r\n", 400},
      {"no Host, HTTP/1.0", "GET /api/health HTTP/1.0\r\n\r\n", 400},
      {"two Host", "GET /api/health HTTP/1.1\r\nHost: localhost\r\nHost: localhost\r\n\r\n", 400},
      {"Host and host", "GET /api/health HTTP/1.1\r\nHost: localhost\r\nhost: other\r\n\r\n", 400},
      {"folded with a space", "GET /api/health HTTP/1.1\r\nHost: localhost\r\nX-A: 1\r\n 2\r\n\r\n", 400},
      {"folded with a tab", "GET /api/health HTTP/1.1\r\nX-A: 1\r\n\t2\r\nHost: localhost\r\n\r\n", 400},
      {"folded Host", "GET /api/health HTTP/1.1\r\nHost:\r\n localhost\r\n\r\n", 400},
      {"folded content type",
       "POST /api/custom HTTP/1.1\r\nHost: localhost\r\nContent-Type:\r\n application/json\r\n" + length + "\r\n" +
           body,
       400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer answer = parse(tls_exchange(port_, c.text));
    EXPECT_EQ(answer.status, c.status);
    if (c.status == 400) {
      EXPECT_THAT(error_of(answer), testing::StartsWith("не удалось прочитать запрос: "));
      EXPECT_THAT(answer.headers, HasSubstr("Content-Type: application/json; charset=utf-8"));
    }
  }
  EXPECT_TRUE(addin_fields::load_custom().empty());
}

// Past the cap, connections that have sent nothing give way before clients
// that are talking: one in the middle of its handshake and one in the middle
// of its request outlast twice the cap of silent connections opened after
// them, and are then answered.
// A TLS client driven through memory buffers, so a test decides exactly when
// each of its handshake messages goes out and when the server's are read.
class StepwiseTlsClient {
 public:
  explicit StepwiseTlsClient(int fd)
      : fd_(fd), ctx_(SSL_CTX_new(TLS_client_method())), ssl_(SSL_new(ctx_)),
        in_(BIO_new(BIO_s_mem())), out_(BIO_new(BIO_s_mem())) {
    SSL_set_bio(ssl_, in_, out_);
    SSL_set_connect_state(ssl_);
  }
  ~StepwiseTlsClient() {
    SSL_free(ssl_);
    SSL_CTX_free(ctx_);
    ::close(fd_);
  }
  int fd() const { return fd_; }

  // Sends the client's greeting and nothing more; true when that is all the
  // handshake could do before hearing from the server.
  bool greet() {
    const bool waiting = SSL_get_error(ssl_, SSL_do_handshake(ssl_)) == SSL_ERROR_WANT_READ;
    return waiting && flush();
  }
  // Finishes the handshake, sends `request` and reads the answer until the
  // server closes the connection.
  std::string exchange(const std::string& request) {
    for (int step = 0; step < 100; ++step) {
      const int r = SSL_do_handshake(ssl_);
      if (!flush()) return {};
      if (r == 1) break;
      if (SSL_get_error(ssl_, r) != SSL_ERROR_WANT_READ || !receive()) return {};
    }
    if (SSL_write(ssl_, request.data(), static_cast<int>(request.size())) <= 0 || !flush()) return {};
    std::string answer;
    char buffer[4096];
    for (;;) {
      const int n = SSL_read(ssl_, buffer, sizeof buffer);
      if (n > 0) {
        answer.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (!flush() || SSL_get_error(ssl_, n) != SSL_ERROR_WANT_READ || !receive()) return answer;
    }
  }

 private:
  bool flush() {
    char buffer[4096];
    for (int n; (n = BIO_read(out_, buffer, sizeof buffer)) > 0;) {
      if (::send(fd_, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) return false;
    }
    return true;
  }
  bool receive() {
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    return n > 0 && BIO_write(in_, buffer, static_cast<int>(n)) == n;
  }

  int fd_;
  SSL_CTX* ctx_;
  SSL* ssl_;
  BIO* in_;
  BIO* out_;
};

TEST_F(Server, TalkingClientsOutlastSilentOnesPastTheCap) {
  // The handshake begun: the client's greeting sent and the server's answer
  // come, the client's next step not yet taken.
  const int fd = test_client::connect_to(port_, 2);
  ASSERT_GE(fd, 0);
  StepwiseTlsClient handshaking(fd);
  ASSERT_TRUE(handshaking.greet());
  pollfd greeted{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&greeted, 1, 5000), 1);

  // The request begun: its head sent without the blank line that ends it.
  test_client::TlsClient requesting(port_, 2);
  ASSERT_TRUE(requesting.ok());
  ASSERT_TRUE(requesting.send("GET /api/health HTTP/1.1\r\nHost: localhost\r\n"));

  std::vector<int> silent;
  for (size_t i = 0; i < 2 * kMaxConnections; ++i) silent.push_back(test_client::connect_to(port_));
  // The last of the silent connections that must give way has been closed.
  const size_t evicted = silent.size() + 2 - kMaxConnections;
  pollfd last_evicted{silent[evicted - 1], POLLIN, 0};
  ASSERT_EQ(::poll(&last_evicted, 1, 5000), 1);
  char byte;
  EXPECT_EQ(::recv(silent[evicted - 1], &byte, 1, 0), 0);

  ASSERT_TRUE(requesting.send("\r\n"));
  EXPECT_EQ(test_client::status_of(requesting.read_all()), 200);

  EXPECT_EQ(test_client::status_of(
                handshaking.exchange("GET /api/health HTTP/1.1\r\nHost: localhost\r\n\r\n")),
            200);
  for (int s : silent) ::close(s);
}

}  // namespace
}  // namespace addin_server
