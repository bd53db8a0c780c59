// FolderTest: a GoogleTest fixture that gives each test a fresh empty folder,
// named after the process and the test, and deletes it with everything in it
// when the test ends, also after a failed assertion.
//
// For tests only. Thread safety: one fixture per test, as GoogleTest makes them.
#ifndef BLANKO_BASE_TEST_FOLDER_H_
#define BLANKO_BASE_TEST_FOLDER_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace base {

class FolderTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("blanko-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" +
            test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path dir_;
};

}  // namespace base

#endif  // BLANKO_BASE_TEST_FOLDER_H_
