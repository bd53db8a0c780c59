/*
 * Exercises read_file on real files, a folder, a pipe, a device and a /proc entry. The process id
 * in the folder's name keeps test runs going on at the same time apart.
 */
#include "base/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ReadFile, ReadsWholeFilesWithinTheBoundAndRefusesTheRest) {
  const fs::path dir = fs::temp_directory_path() / ("blanko_read_file_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string content(100000, 'x');
  // The temporary stream closes at the end of the statement, so the content is written out before
  // it is read back.
  std::ofstream(dir / "f.bin", std::ios::binary) << content;
  std::ofstream(dir / "empty.bin", std::ios::binary).flush();

  EXPECT_EQ(base::read_file(dir / "f.bin").value(), content);
  // The bound is inclusive: 100000 bytes pass with a limit of 100000 and fail with 99999.
  EXPECT_EQ(base::read_file(dir / "f.bin", content.size()).value(), content);
  EXPECT_EQ(base::read_file(dir / "empty.bin").value(), "");
  EXPECT_EQ(base::read_file(dir / "f.bin", content.size() - 1).error(),
            std::make_error_code(std::errc::file_too_large));
  EXPECT_EQ(base::read_file(dir / "missing").error(),
            std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(base::read_file(dir).error(), std::make_error_code(std::errc::is_a_directory));
  // A pipe without a writer, or a device, is answered at once, not waited on.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(base::read_file(dir / "pipe").error(), base::kNotRegularFile);
  EXPECT_EQ(base::read_file("/dev/zero").error(), base::kNotRegularFile);
  // Files that report no size are read to their end.
  EXPECT_FALSE(base::read_file("/proc/self/status").value().empty());
  fs::remove_all(dir);
}

}  // namespace
