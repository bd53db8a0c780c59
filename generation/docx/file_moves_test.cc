/*
 * Checks check_writable against files with set permission bits and against a path where no file
 * stands.
 */
#include "generation/docx/file_moves.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/test_folder.h"

namespace docx {
namespace {

namespace fs = std::filesystem;

using FileMovesTest = base::FolderTest;

// The permission bits decide, also for the superuser, who may write any file.
TEST_F(FileMovesTest, CheckWritableReadsThePermissionBits) {
  struct Case {
    mode_t mode;
    const char* error;  // "" when writable
  };
  const char* denied = "нет прав доступа (Permission denied)";
  // In 0464 the group may write but the owner may not; the test's user owns the file, so the owner
  // bit decides and it is refused.
  const Case cases[] = {{0644, ""}, {0600, ""}, {0444, denied}, {0464, denied}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode is printed in decimal, so 0644 gives "f420"; each case gets its own file.
    const fs::path path = dir_ / ("f" + std::to_string(c.mode));
    std::ofstream(path) << "x";
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    auto st = check_writable(path);
    EXPECT_EQ(st.ok() ? "" : st.error(), std::string(c.error));
  }
  auto missing = check_writable(dir_ / "missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "файл или папка не найдены (No such file or directory)");
}

}  // namespace
}  // namespace docx
