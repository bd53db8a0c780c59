/*
 * Runs the command through a real dispatcher against a local update server and a temporary data
 * folder. The fixture's spawn keeps its threads instead of detaching them, so teardown can wait
 * for each check to finish. The tests cover two forced calls, refused arguments and a spawn that
 * throws.
 */
#include "shell/commands/update_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "shell/commands/updates/test_update_server.h"

namespace commands {
namespace {

namespace fs = std::filesystem;

class CheckUpdateCommandTest : public testing::Test {
 protected:
  CheckUpdateCommandTest() {
    std::string pattern = (fs::temp_directory_path() / "blanko-check-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the pattern must be a writable string.
    dir_ = ::mkdtemp(pattern.data());
    updates::Settings settings{server_.base(), [this] { return dir_; },
                               [] { return updates::Clock::now(); }};
    add_update_command(dispatcher_, settings, [this](std::function<void()> task) {
      workers_.emplace_back(std::move(task));
    });
  }
  ~CheckUpdateCommandTest() override {
    // Joining comes first: a running check may still write to the folder, and destroying a
    // joinable std::thread terminates the program.
    for (std::thread& t : workers_) t.join();
    fs::remove_all(dir_);
  }

  updates::TestUpdateServer server_;
  fs::path dir_;
  Dispatcher dispatcher_;
  std::vector<std::thread> workers_;
};

TEST_F(CheckUpdateCommandTest, AnswersFromAWorker) {
  server_.document = {200, R"({"version": "1.2", "url": "https://d/s.7z"})"};
  std::promise<std::string> first, second;
  auto keep = [](std::promise<std::string>& p) {
    return [&p](base::Result<Json> r) { p.set_value(r ? r->dump() : "error: " + r.error()); };
  };
  // Both calls are forced, so neither is answered from the state the other may have just written.
  dispatcher_.handle("check_update", {{"force", true}}, keep(first));
  dispatcher_.handle("check_update", {{"force", true}}, keep(second));
  const std::string want =
      R"({"version":"1.2","url":"https://d/s.7z","notes":"","mandatory":false,"sha256":""})";
  EXPECT_EQ(first.get_future().get(), want);
  EXPECT_EQ(second.get_future().get(), want);
  EXPECT_EQ(workers_.size(), 2u);
}

TEST_F(CheckUpdateCommandTest, ForceIsRequired) {
  struct Case {
    Json args;
    std::string want;
  } cases[] = {
      {Json::object(),
       "Команда check_update: не передан обязательный аргумент «force»."},
      {{{"force", "true"}},
       "Команда check_update: аргумент «force» — ожидается логическое значение (true или false), получено: строка \"true\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto r = dispatcher_.call("check_update", c.args);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.want);
  }
  // The worker refuses the arguments before it starts the check, so nothing reaches the server.
  EXPECT_EQ(server_.requests(), 0);
}

// The throwing spawn never runs its task, so the null comes from the catch around spawn.
TEST_F(CheckUpdateCommandTest, NoWorkerAnswersNull) {
  Dispatcher d;
  add_update_command(d, updates::Settings{server_.base(), [this] { return dir_; },
                                          [] { return updates::Clock::now(); }},
                     [](std::function<void()>) { throw std::runtime_error("no thread"); });
  auto r = d.call("check_update", {{"force", false}});
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->is_null());
}

}  // namespace
}  // namespace commands
