#include "platform/window/single_window.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "base/test_folder.h"

namespace platform {
namespace {

using SingleWindow = base::FolderTest;

// Runs the default main loop until `shown` reaches `want`, a few seconds at most.
void run_until(const int& shown, int want) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (shown < want && std::chrono::steady_clock::now() < end) {
    g_main_context_iteration(nullptr, /*may_block=*/FALSE);
  }
}

// A lock is held per open file, so a second claim in this very process
// meets the first one as another start would.
TEST_F(SingleWindow, ALaterStartOnTheFolderShowsTheFirstWindowInstead) {
  WindowClaim first = WindowClaim::take(dir_ / "data");
  ASSERT_EQ(first.outcome(), WindowClaim::kFirst) << first.problem();
  EXPECT_EQ(first.problem(), "");
  int shown = 0;
  first.listen([&shown] { ++shown; });

  // A request made before the loop runs waits in the socket's queue.
  WindowClaim second = WindowClaim::take(dir_ / "data");
  EXPECT_EQ(second.outcome(), WindowClaim::kShownElsewhere) << second.problem();
  run_until(shown, 1);
  EXPECT_EQ(shown, 1);

  WindowClaim third = WindowClaim::take(dir_ / "data" / ".");
  EXPECT_EQ(third.outcome(), WindowClaim::kShownElsewhere) << "the same folder, written otherwise";
  run_until(shown, 2);
  EXPECT_EQ(shown, 2);

  // Another folder is another catalogue, with a window of its own.
  WindowClaim other = WindowClaim::take(dir_ / "other");
  EXPECT_EQ(other.outcome(), WindowClaim::kFirst) << other.problem();
}

TEST_F(SingleWindow, TheFolderIsFreeAgainOnceTheFirstClaimEnds) {
  {
    WindowClaim first = WindowClaim::take(dir_);
    ASSERT_EQ(first.outcome(), WindowClaim::kFirst);
  }
  WindowClaim again = WindowClaim::take(dir_);
  EXPECT_EQ(again.outcome(), WindowClaim::kFirst) << again.problem();
}

TEST_F(SingleWindow, AFolderThatCannotBeLockedStillGetsItsWindow) {
  std::ofstream(dir_ / "file") << "x";
  WindowClaim claim = WindowClaim::take(dir_ / "file");
  EXPECT_EQ(claim.outcome(), WindowClaim::kFirst);
  EXPECT_EQ(claim.problem(), "не удалось открыть " + (dir_ / "file" / "window.lock").string() +
                                 ": часть пути не является папкой (Not a directory)");
}

}  // namespace
}  // namespace platform
