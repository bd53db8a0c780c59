/*
 * Runs the functions of replace_file.h against real files in the fresh folder that the FolderTest
 * fixture makes for a test. replace_file also prepares the files the other functions work on, so a
 * fault in it can fail their tests too. The checks look at what the disk holds afterwards:
 * content, permission bits and which names exist, after success and after a forced failure.
 */
#include "base/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/read_file.h"
#include "base/test_folder.h"

namespace {

using ReplaceFile = base::FolderTest;

TEST_F(ReplaceFile, CreatesFoldersThenReplacesTheOldFileWithoutLeavingTheTemporary) {
  const auto target = dir_ / "a" / "b" / "f.json";
  const auto temp = dir_ / "a" / "b" / "f.json.tmp";
  // Neither "a" nor "a/b" exists yet, so this first call has to create both; the second call finds
  // them in place.
  ASSERT_TRUE(base::replace_file(target, temp, "one").ok());
  ASSERT_TRUE(base::replace_file(target, temp, "two", 0600).ok());
  EXPECT_EQ(base::read_file(target).value(), "two");
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(ReplaceFile, NewFileTakesTheRequestedModeEvenOverAStaleTemporary) {
  ASSERT_TRUE(base::replace_file(dir_ / "k", dir_ / "k.tmp", "old", 0644).ok());
  // The target here is k.tmp itself, which leaves a stale 0644 file exactly where the next call
  // puts its temporary.
  ASSERT_TRUE(base::replace_file(dir_ / "k.tmp", dir_ / "x.tmp", "stale", 0644).ok());
  ASSERT_TRUE(base::replace_file(dir_ / "k", dir_ / "k.tmp", "secret", 0600).ok());
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "k").c_str(), &st), 0);
  // The mask drops the file type and keeps the nine permission bits. Had the stale file been
  // reopened instead of created anew, its 0644 would show here.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ReplaceFile, FailedRenameKeepsTheTargetAndLeavesTheTemporary) {
  // A non-empty folder in the target's place cannot be replaced by a file.
  std::filesystem::create_directories(dir_ / "busy" / "inside");
  auto result = base::replace_file(dir_ / "busy", dir_ / "busy.tmp", "x");
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "busy" / "inside"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "busy.tmp"));
}

TEST_F(ReplaceFile, UnwritableTemporaryLeavesTheTargetAlone) {
  ASSERT_TRUE(base::replace_file(dir_ / "f", dir_ / "f.tmp", "old").ok());
  std::filesystem::create_directories(dir_ / "f.tmp");  // a folder where the temporary goes
  auto result = base::replace_file(dir_ / "f", dir_ / "f.tmp", "new");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), std::errc::is_a_directory);
  EXPECT_EQ(base::read_file(dir_ / "f").value(), "old");
}

TEST_F(ReplaceFile, AFinishedFileTakesTheReplacedFilesPermissions) {
  ASSERT_TRUE(base::replace_file(dir_ / "doc", dir_ / "doc.tmp", "old", 0640).ok());
  ASSERT_TRUE(base::replace_file(dir_ / "new", dir_ / "new.tmp", "new", 0600).ok());
  // The two files differ in mode, 0640 against 0600, so the check below can tell whose permissions
  // the result took.
  ASSERT_TRUE(base::replace_file_with(dir_ / "doc", dir_ / "new").ok());
  EXPECT_EQ(base::read_file(dir_ / "doc").value(), "new");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new"));
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "doc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The first call moved "new" away, so the same call again has no source and must fail.
  EXPECT_EQ(base::replace_file_with(dir_ / "doc", dir_ / "new").error(), std::errc::no_such_file_or_directory);
}

TEST_F(ReplaceFile, MoveToNewNameNeverReplaces) {
  ASSERT_TRUE(base::replace_file(dir_ / "a", dir_ / "a.tmp", "new").ok());
  ASSERT_TRUE(base::replace_file(dir_ / "taken", dir_ / "taken.tmp", "old").ok());
  // A taken name is a successful result holding false, so value() may be called on it without
  // aborting.
  EXPECT_EQ(base::move_to_new_name(dir_ / "taken", dir_ / "a").value(), false);
  EXPECT_EQ(base::read_file(dir_ / "taken").value(), "old");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "a"));
  EXPECT_EQ(base::move_to_new_name(dir_ / "b", dir_ / "a").value(), true);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a"));
  EXPECT_EQ(base::read_file(dir_ / "b").value(), "new");
  // "a" became "b" above. A missing source is an error, unlike a taken name, which gives false.
  EXPECT_FALSE(base::move_to_new_name(dir_ / "c", dir_ / "a").ok());  // nothing to move
}

}  // namespace
