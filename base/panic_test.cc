/*
 * Checks the description's format, and that hooks run before the throw and can be chained. The
 * hook is shared by the whole process, so the chaining test puts back the one it found.
 */
#include "base/panic.h"

#include <gtest/gtest.h>

#include <vector>

namespace base {
namespace {

TEST(Panic, DescriptionTakesTwoLinesOnlyWithAMessage) {
  PanicInfo info{"shell/main.cc", 12, 5, std::nullopt};
  EXPECT_EQ(describe_panic(info), "panicked at shell/main.cc:12:5");
  info.message = "boom";
  EXPECT_EQ(describe_panic(info), "panicked at shell/main.cc:12:5:\nboom");
}

TEST(Panic, RunsTheHookThenUnwindsAndChainsToThePreviousHook) {
  std::vector<std::string> seen;
  PanicHook previous = take_panic_hook();
  set_panic_hook([&](const PanicInfo& info) { seen.push_back("first " + describe_panic(info)); });
  PanicHook first = take_panic_hook();
  set_panic_hook([&, first](const PanicInfo& info) {
    seen.push_back("ours");
    first(info);
  });

  // The panic call must stay exactly two lines below this one.
  unsigned line = __LINE__ + 2;
  try {
    panic("boom");
  } catch (const PanicError& e) {
    EXPECT_EQ(e.info().message, "boom");
    EXPECT_EQ(e.info().line, line);
    EXPECT_NE(e.info().file.find("panic_test.cc"), std::string::npos);
  }
  EXPECT_THROW(panic_without_message(), PanicError);
  // The test's hooks refer to the local seen, so they must be gone before it is.
  set_panic_hook(previous);

  // Two panics each pass through two hooks: "ours" at 0 and 2, the first hook's text at 1 and 3.
  // The second panic has no message, hence no line break.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "ours");
  EXPECT_NE(seen[1].find(":\nboom"), std::string::npos);
  EXPECT_EQ(seen[3].find('\n'), std::string::npos);
}

}  // namespace
}  // namespace base
