/*
 * Tests the setup step and the fatal error hook against real files in a temporary folder. The
 * shared fixture points APPDATA at that folder, so the logs and the database land in its Blanko
 * subfolder and can be inspected after the call. Log text is compared without time stamps, which
 * differ from run to run.
 */
#include "shell/app/setup_step.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/panic.h"
#include "base/test_folder.h"
#include "shell/app/fatal_error_hook.h"

namespace app {
namespace {

class AppFolderTest : public base::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    setenv("APPDATA", dir_.c_str(), 1);
  }
  // A file that does not exist reads as empty text, which is what the case with nothing to log
  // expects.
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / "Blanko" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The log's text without the time stamps at the start of its lines.
  std::string log_without_times(const std::string& name) {
    std::istringstream in(read(name));
    std::string line, out;
    while (std::getline(in, line)) {
      // A stamp takes 19 characters and a space, so the text starts at index 20. The length is
      // tested first to keep the index reads inside short lines; continuation lines without a
      // stamp pass through whole.
      bool stamped = line.size() > 20 && line[4] == '-' && line[10] == 'T' && line[19] == ' ';
      out += (stamped ? line.substr(20) : line) + "\n";
    }
    return out;
  }
};

using SetupStepTest = AppFolderTest;

TEST_F(SetupStepTest, LogsTheManifestRefreshOnlyWhenSomethingHappened) {
  struct Case {
    base::Result<bool> sync;
    std::string log;
  } cases[] = {
      {false, ""},
      {true, "Манифест надстройки обновлён\n"},
      {base::Error("нет доступа"), "Не удалось обновить манифест надстройки: нет доступа\n"},
  };
  for (const Case& c : cases) {
    // The log is appended to, so text from the previous case would otherwise remain.
    std::filesystem::remove_all(dir_ / "Blanko");
    std::vector<std::string> calls;
    AddinServices addin{[&] { calls.push_back("start"); },
                        [&]() -> base::Result<bool> {
                          calls.push_back("sync");
                          return c.sync;
                        }};
    run_setup_step(addin);
    SCOPED_TRACE(c.log);
    // The server starts before the manifest is refreshed, and each callback runs once, even in the
    // failing case.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "sync"}));
    EXPECT_EQ(log_without_times("addin.log"), c.log);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "Blanko" / "blanko.db"));
  }
}

TEST_F(SetupStepTest, UnregisteredAddinWritesNothingAndACatalogueFailureIsDropped) {
  run_setup_step(unregistered_addin());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Blanko" / "addin.log"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Blanko" / "blanko.db"));

  // A data folder that cannot be created: the step still returns.
  std::ofstream(dir_ / "file") << "x";
  // APPDATA now names a regular file, and no folder can be made inside one.
  setenv("APPDATA", (dir_ / "file").c_str(), 1);
  run_setup_step(unregistered_addin());
}

using FatalErrorHookTest = AppFolderTest;

TEST_F(FatalErrorHookTest, RecordsEachPanicThenCallsThePreviousHook) {
  base::PanicHook saved = base::take_panic_hook();
  int previous_calls = 0;
  base::set_panic_hook([&](const base::PanicInfo&) { ++previous_calls; });
  install_fatal_error_hook();

  EXPECT_THROW(base::panic("error while running Blanko: x"), base::PanicError);
  EXPECT_THROW(base::panic_without_message(), base::PanicError);
  // The counting hook refers to a local variable, so it must be replaced before the test returns.
  // The checks above do not stop the test on failure, so this line is still reached.
  base::set_panic_hook(saved);

  EXPECT_EQ(previous_calls, 2);
  std::string log = log_without_times("app.log");
  // The first message stands on a line of its own, directly followed by the heading of the second
  // entry.
  EXPECT_NE(log.find(":\nerror while running Blanko: x\nPANIC: panicked at "), std::string::npos)
      << log;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(log.rfind("PANIC: panicked at ", 0), 0u) << log;
  // The entry without message is one line that ends with the column.
  std::string last = log.substr(log.rfind("PANIC: "));
  EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1);
  EXPECT_NE(last.find("setup_step_test.cc:"), std::string::npos);
}

}  // namespace
}  // namespace app
