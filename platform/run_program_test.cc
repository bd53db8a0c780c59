/*
 * Runs real programs from PATH through run_program and checks the captured streams, exit code and
 * error text.
 */
#include "platform/run_program.h"

#include <gtest/gtest.h>

namespace {

TEST(RunProgram, CapturesBothStreamsApartAndTheExitCode) {
  auto result = platform::run_program(
      "sh", {"-c", "printf 'out\\n'; printf 'ошибка' >&2; read x || printf eof; exit 3"});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->exit_code, 3);
  EXPECT_EQ(result->out, "out\neof");  // standard input is empty
  EXPECT_EQ(result->err, "ошибка");
}

TEST(RunProgram, ArgumentsReachTheProgramUnchanged) {
  // printf repeats its format for each argument, giving three pieces; a shell would have expanded
  // $HOME.
  auto result = platform::run_program("printf", {"%s|", "a b", "$HOME", "'\""});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->out, "a b|$HOME|'\"|");
}

// 200000 bytes exceed a Linux pipe's default 65536, so reading one stream to its end first would
// deadlock.
TEST(RunProgram, LargeOutputOnBothStreamsDoesNotBlock) {
  auto result = platform::run_program(
      "sh", {"-c", "head -c 200000 /dev/zero; head -c 200000 /dev/zero >&2"});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->out.size(), 200000u);
  EXPECT_EQ(result->err.size(), 200000u);
}

TEST(RunProgram, MissingProgramIsTheSystemMessage) {
  auto result = platform::run_program("blanko-no-such-program", {});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "файл или папка не найдены (No such file or directory)");
}

}  // namespace
