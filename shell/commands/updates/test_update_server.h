// TestUpdateServer: an update service on 127.0.0.1 for tests, serving the
// version document and the version text with scripted answers and counting
// the requests. A stalled answer sends nothing until the server is torn
// down. Header-only; used by tests alone.
#ifndef BLANKO_SHELL_COMMANDS_UPDATES_TEST_UPDATE_SERVER_H_
#define BLANKO_SHELL_COMMANDS_UPDATES_TEST_UPDATE_SERVER_H_

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace updates {

class TestUpdateServer {
 public:
  struct Answer {
    int status = 404;
    std::string body;
    bool stall = false;
  };

  TestUpdateServer() {
    server_.Get("/blanko/downloads/version.json",
                [this](const httplib::Request& req, httplib::Response& res) {
                  serve(document, req, res);
                });
    server_.Get("/blanko/downloads/version.txt",
                [this](const httplib::Request& req, httplib::Response& res) {
                  serve(text, req, res);
                });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is ignored by a server that has not started listening yet, so a
    // test that makes no request would hang in the destructor without this.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~TestUpdateServer() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      closing_ = true;
    }
    wake_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  int requests() {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
  }
  std::string user_agent() {
    std::lock_guard<std::mutex> hold(lock_);
    return user_agent_;
  }

  // Set before a check starts.
  Answer document;
  Answer text;

 private:
  void serve(const Answer& answer, const httplib::Request& req, httplib::Response& res) {
    std::unique_lock<std::mutex> hold(lock_);
    ++requests_;
    user_agent_ = req.get_header_value("User-Agent");
    if (answer.stall) {
      wake_.wait_for(hold, std::chrono::seconds(30), [this] { return closing_; });
    }
    res.status = answer.status;
    res.set_content(answer.body, "text/plain; charset=utf-8");
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex lock_;
  std::condition_variable wake_;
  bool closing_ = false;
  int requests_ = 0;
  std::string user_agent_;
};

}  // namespace updates

#endif  // BLANKO_SHELL_COMMANDS_UPDATES_TEST_UPDATE_SERVER_H_
