// Drives the real blanko-bridge program as page tests do.
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/commands/updates/test_update_server.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Runs one bridge process per test in a temporary folder: start() launches it and learns its port
// and token, then post() and invoke() talk to it over HTTP. Tests may call start() again once the
// earlier process has been stopped and its output closed.
class BridgeTest : public testing::Test {
 protected:
  BridgeTest() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string rather than a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "blanko-bridge-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }

  ~BridgeTest() override {
    // A pid of -1 means there is no child to stop; passing it to kill would signal every process
    // the user may signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ != nullptr) std::fclose(out_);
    // Removed last, after the child has been waited for, so that it cannot write into the folder
    // during removal.
    fs::remove_all(dir_);
  }

  // Starts the bridge with APPDATA and USERPROFILE in the test's folder and
  // reads its first line.
  void start(std::vector<std::string> args = {}) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::dup2(pipe_fds[1], STDOUT_FILENO);
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
      ::setenv("APPDATA", (dir_ / "appdata").c_str(), 1);
      ::setenv("USERPROFILE", (dir_ / "home").c_str(), 1);
      // The argument pointers refer to the strings in args, which stay alive until execv replaces
      // the process.
      std::vector<char*> argv{const_cast<char*>(BLANKO_BRIDGE_PATH)};
      for (std::string& a : args) argv.push_back(a.data());
      // execv finds the end of the list by this null pointer.
      argv.push_back(nullptr);
      ::execv(BLANKO_BRIDGE_PATH, argv.data());
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    out_ = ::fdopen(pipe_fds[0], "r");
    char line[256] = {};
    // Waits until the bridge prints its line, which it does after binding the port, so requests
    // can follow at once. If the program cannot be run, the child exits with 127, the pipe closes
    // and fgets returns null.
    ASSERT_NE(std::fgets(line, sizeof line, out_), nullptr);
    int port = 0;
    // The width 127 in the format leaves one byte for the terminating zero.
    char token[128] = {};
    ASSERT_EQ(std::sscanf(line, "http://127.0.0.1:%d %127s", &port, token), 2) << line;
    port_ = port;
    token_ = token;
    // sscanf ignores whatever follows the token, so the line is rebuilt and compared whole to rule
    // out extra text.
    ASSERT_EQ(std::string(line), "http://127.0.0.1:" + std::to_string(port_) + " " + token_ + "\n");
  }

  httplib::Result post(const std::string& body, const std::string& token) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    // An empty token sends no header at all, which is a different case from a wrong value.
    if (!token.empty()) headers.emplace("X-Bridge-Token", token);
    return client.Post("/invoke", headers, body, "application/json");
  }

  // The answer of one command as the bridge sends it.
  std::string invoke(const std::string& cmd, const Json& args = Json::object()) {
    auto res = post(Json{{"cmd", cmd}, {"args", args}}.dump(), token_);
    // No response means the connection failed or was dropped, as when the command ends the
    // process.
    if (!res) return "<no answer>";
    return res->body;
  }

  fs::path dir_;
  // Reset to -1 by a test that has already waited for the child itself.
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
  std::string token_;
};

TEST_F(BridgeTest, AnswersCommandsOfTheRealDispatcher) {
  start();
  // Four random parts of eight hexadecimal digits each.
  EXPECT_EQ(token_.size(), 32u);
  EXPECT_EQ(invoke("ping"), R"({"ok":"pong"})");
  EXPECT_EQ(invoke("list_fields", {{"classId", "7"}}),
            R"({"error":"Команда list_fields: аргумент «classId» — ожидается целое число, получено: строка \"7\"."})");
  EXPECT_EQ(invoke("nope"), R"({"error":"Команда «nope» не найдена."})");
  EXPECT_EQ(Json::parse(invoke("app_info"))["ok"]["dataDir"], (dir_ / "appdata/Blanko").string());
  // The bridge has no scripted dialogs, so the dialog counts as cancelled and the answer is null
  // rather than an error.
  EXPECT_EQ(invoke("pick_folder"), R"({"ok":null})");
  EXPECT_EQ(invoke("open_url", {{"url", "ftp://x"}}), R"({"error":"Недопустимая ссылка."})");
}

TEST_F(BridgeTest, ClassesRoundTripThroughTheDatabaseFile) {
  start();
  EXPECT_EQ(invoke("create_class", {{"name", "Договор"}}), R"({"ok":1})");
  EXPECT_TRUE(fs::exists(dir_ / "appdata" / "Blanko" / "blanko.db"));
  EXPECT_EQ(invoke("list_classes"),
            R"({"ok":[{"id":1,"name":"Договор","description":"","templatePath":"",)"
            R"("filenamePattern":"","addToken":false}]})");
  // A second bridge on the same data folder reads the same file.
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  std::fclose(out_);
  // start() assigns a new stream only after its pipe and fork succeed; until then null keeps the
  // destructor from closing the old one twice.
  out_ = nullptr;
  start();
  EXPECT_EQ(Json::parse(invoke("list_classes"))["ok"][0]["name"], "Договор");
}

TEST_F(BridgeTest, CheckUpdateAnswersFromItsWorker) {
  updates::TestUpdateServer service;
  service.document = {200, R"({"version": "1.1", "url": "https://d/s.7z"})"};
  start({"--update-service", service.base()});
  // The service document gives only a version and a link; the other members come back as empty
  // text or false.
  EXPECT_EQ(invoke("check_update", {{"force", false}}),
            R"({"ok":{"version":"1.1","url":"https://d/s.7z","notes":"","mandatory":false,)"
            R"("sha256":""}})");
  EXPECT_TRUE(fs::exists(dir_ / "appdata" / "Blanko" / "update-state.json"));
  EXPECT_EQ(invoke("check_update"),
            R"({"error":"Команда check_update: не передан обязательный аргумент «force»."})");
}

TEST_F(BridgeTest, RefusesCallsWithoutTheToken) {
  start();
  const std::string ping = R"({"cmd":"ping","args":{}})";
  // No header, a token of the wrong length, and the right token with one character added, so that
  // matching a prefix is not enough.
  for (const std::string& token : {std::string(), std::string("x"), token_ + "0"}) {
    SCOPED_TRACE(token);
    auto res = post(ping, token);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
    EXPECT_EQ(res->body.find("pong"), std::string::npos);
  }
  // initialize_db would leave a database file behind, so its absence shows that the refused
  // command never ran.
  auto refused = post(R"({"cmd":"initialize_db","args":{}})", "x");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  EXPECT_FALSE(fs::exists(dir_ / "appdata" / "Blanko" / "blanko.db"));
  // Valid JSON with the right token, but not an object, so it is a bad request and not a refused
  // one.
  auto bad = post("[1]", token_);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  // Arguments nested 50,000 deep are refused before they are copied.
  auto deep = post(R"({"cmd":"ping","args":)" + std::string(50000, '[') + std::string(50000, ']') + "}", token_);
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->status, 400);
  EXPECT_EQ(post(R"({"cmd":"ping"})", token_)->status, 200);
  // A body without "args" is treated as if it held an empty object.
  auto no_args = post(R"({"cmd":"ping"})", token_);
  ASSERT_TRUE(no_args);
  EXPECT_EQ(no_args->body, R"({"ok":"pong"})");
}

TEST_F(BridgeTest, ServesPageFilesWithACharset) {
  fs::create_directories(dir_ / "ui");
  // The temporary stream is destroyed at the end of the statement, so the file is complete before
  // the bridge starts.
  std::ofstream(dir_ / "ui" / "index.html") << "<p>Привет</p>";
  start({"--root", (dir_ / "ui").string()});
  httplib::Client client("127.0.0.1", port_);
  auto res = client.Get("/index.html");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "<p>Привет</p>");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

TEST_F(BridgeTest, ExitAppEndsTheProcessWithoutAnswer) {
  start();
  EXPECT_EQ(invoke("exit_app"), "<no answer>");
  int status = 0;
  ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
  // The child is already reaped and its number may be reused, so the destructor must not signal
  // it.
  pid_ = -1;
  // Tells an orderly exit from death by a signal, for which the exit status would mean nothing.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
