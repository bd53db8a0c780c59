/*
 * Runs the handler against real shell scripts written to a temporary directory, which carries the
 * process id in its name and is removed after each test. A script leaves its findings in files
 * there, and the tests read them after open() returns. That works because open() waits for a
 * launcher that exits within the verdict wait.
 */
#include "platform/xdg_open_handler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A stand-in launcher: a script that records its arguments one per line and
// exits with a given status.
class XdgOpenHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("blanko-open-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `extra` is shell text placed before the exit line and must end with its own newline. The
  // script is made executable, as posix_spawnp needs.
  std::string launcher(int status, const std::string& extra = "") {
    fs::path script = dir_ / "launcher";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                          << (dir_ / "args").string() << "\n" << extra << "exit " << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  }
  std::string recorded() {
    std::ifstream in(dir_ / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(XdgOpenHandlerTest, PassesTheTargetAsOneArgumentWithoutAShell) {
  XdgOpenHandler handler(launcher(0));
  const std::string target = "/tmp/a b; touch $HOME/x `id` \"q\".docx";
  ASSERT_TRUE(handler.open(target).ok());
  EXPECT_EQ(recorded(), target + "\n");
}

TEST_F(XdgOpenHandlerTest, TheLauncherInheritsNoDescriptorOfOurs) {
  // The probe writes the number of each pipe end it finds open in the launcher. The file must
  // exist, which shows that the probe ran, and be empty, which shows that it found none.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);  // not close-on-exec
  const std::string probe = "for n in " + std::to_string(fds[0]) + " " + std::to_string(fds[1]) +
                            "; do [ -e /proc/$$/fd/$n ] && echo $n; done > " +
                            (dir_ / "leaked").string() + "\n";
  XdgOpenHandler handler(launcher(0, probe));
  ASSERT_TRUE(handler.open("x").ok());
  close(fds[0]);
  close(fds[1]);
  ASSERT_TRUE(fs::exists(dir_ / "leaked"));
  EXPECT_EQ(fs::file_size(dir_ / "leaked"), 0u);
}

TEST_F(XdgOpenHandlerTest, ReportsFailures) {
  auto missing = XdgOpenHandler((dir_ / "no-such-launcher").string()).open("x");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("No such file"), std::string::npos) << missing.error();

  auto refused = XdgOpenHandler(launcher(2)).open("/nope");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "файл не существует");
}

TEST_F(XdgOpenHandlerTest, ALauncherThatStaysHasAcceptedTheHandOver) {
  // The script would exit with 1 after a second, but the wait is only 50 ms, so open() returns
  // success before that status is known.
  XdgOpenHandler handler(launcher(1, "sleep 1\n"), std::chrono::milliseconds(50));
  EXPECT_TRUE(handler.open("https://example.org").ok());
}

}  // namespace
}  // namespace platform
