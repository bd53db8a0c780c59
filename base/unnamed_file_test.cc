/*
 * Takes base::UnnamedFile through creation, writing and commit in a real folder, then checks the
 * names, content and permissions left there. Most tests loop over both Naming values, because the
 * two ways use different system calls but must end in the same state. The turns of a loop share
 * one folder, so files left by one are removed before they can disturb the next. The alias
 * UnnamedFile is the fixture here; the class under test is written with its namespace.
 */
#include "base/unnamed_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/read_file.h"
#include "base/test_folder.h"

namespace {

using UnnamedFile = base::FolderTest;
using Naming = base::UnnamedFile::Naming;

// Sorted because directory iteration has no set order. Dot files are listed too, so a leftover
// temporary shows up.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A short write counts as a failure. ASSERT_EQ leaves only this helper, so the calling test goes
// on after it.
void write_all(int fd, std::string_view bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Drops the file type but keeps the setuid, setgid and sticky bits along with the permissions.
// When stat fails the result is 0, besides the failed expectation.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// Both ways of making the file: a reader of the folder sees the target
// only once it is complete, and nothing else is left.
TEST_F(UnnamedFile, TheFileAppearsWholeUnderItsNameOnCommitAndNothingElseStays) {
  for (const Naming naming : {Naming::kUnnamedWhereSupported, Naming::kTemporaryName}) {
    SCOPED_TRACE(naming == Naming::kTemporaryName ? "temporary name" : "unnamed");
    const auto target = dir_ / "Договор.docx";
    // The second turn would otherwise start with the first turn's file, and the check that the
    // target does not exist before commit would fail.
    std::filesystem::remove(target);
    auto file = base::UnnamedFile::create(target, dir_ / ".tmp_1.docx", 0644, naming);
    ASSERT_TRUE(file.ok());
    write_all(file->fd(), "PK complete");
    EXPECT_FALSE(std::filesystem::exists(target));
    // Asks the object rather than `naming`, since creation may fall back to the temporary name,
    // and then .tmp_1.docx is rightly in the folder.
    if (file->unnamed()) {
      EXPECT_TRUE(names_in(dir_).empty());
    }
    ASSERT_TRUE(file->commit().ok());
    EXPECT_EQ(*base::read_file(target), "PK complete");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"Договор.docx"});
  }
}

// Made where the file system has unnamed files (the test folder's does).
TEST_F(UnnamedFile, IsUnnamedWhereTheFileSystemAllows) {
  // Relies on the default naming, and fails where the temporary folder's file system has no
  // O_TMPFILE or /proc/self/fd is not accessible.
  auto file = base::UnnamedFile::create(dir_ / "a.docx", dir_ / ".tmp.docx");
  ASSERT_TRUE(file.ok());
  EXPECT_TRUE(file->unnamed());
}

TEST_F(UnnamedFile, ReplacesAFileKeepingItsPermissions) {
  for (const Naming naming : {Naming::kUnnamedWhereSupported, Naming::kTemporaryName}) {
    const auto target = dir_ / "out.docx";
    std::filesystem::remove(target);
    {
      // After its commit the object has nothing left to remove, so the old file outlives this
      // scope.
      auto old_file = base::UnnamedFile::create(target, dir_ / ".t", 0600, naming);
      ASSERT_TRUE(old_file.ok());
      write_all(old_file->fd(), "old");
      ASSERT_TRUE(old_file->commit().ok());
    }
    ASSERT_EQ(mode_of(target), 0600);
    // Asks for 0666 on purpose: under a umask of 022 that would give 0644, so the 0600 found after
    // the commit must come from the replaced file.
    auto file = base::UnnamedFile::create(target, dir_ / ".t", 0666, naming);
    ASSERT_TRUE(file.ok());
    write_all(file->fd(), "new");
    EXPECT_EQ(*base::read_file(target), "old");
    ASSERT_TRUE(file->commit().ok());
    EXPECT_EQ(*base::read_file(target), "new");
    EXPECT_EQ(mode_of(target), 0600);
    // Replacing goes through ".t" in both ways, so this also shows that the temporary name is
    // gone.
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"out.docx"});
  }
}

// A new name is taken only when free: the file waits for another, and
// what had the name stays as it was.
TEST_F(UnnamedFile, CommitsUnderANewNameWithoutReplacingAnything) {
  for (const Naming naming : {Naming::kUnnamedWhereSupported, Naming::kTemporaryName}) {
    // The first turn leaves "a (2).docx" behind, which would make the second turn's commit under
    // that name return false.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    {
      std::FILE* taken = std::fopen((dir_ / "a.docx").c_str(), "w");
      ASSERT_NE(taken, nullptr);
      std::fputs("old", taken);
      std::fclose(taken);
    }
    auto file = base::UnnamedFile::create(dir_ / "a.docx", dir_ / ".work", 0644, naming);
    ASSERT_TRUE(file.ok());
    write_all(file->fd(), "new");
    // A taken name gives a successful result holding false, and the object keeps its file open and
    // flushed, so the next call can give the same content another name.
    auto first = file->commit_new(dir_ / "a.docx");
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(*first);
    auto second = file->commit_new(dir_ / "a (2).docx");
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(*second);
    EXPECT_EQ(*base::read_file(dir_ / "a.docx"), "old");
    EXPECT_EQ(*base::read_file(dir_ / "a (2).docx"), "new");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"a (2).docx", "a.docx"}));
  }
}

TEST_F(UnnamedFile, AFileNeverCommittedLeavesNothingAndAStaleTemporaryGoes) {
  for (const Naming naming : {Naming::kUnnamedWhereSupported, Naming::kTemporaryName}) {
    {
      std::FILE* stale = std::fopen((dir_ / ".tmp").c_str(), "w");
      ASSERT_NE(stale, nullptr);
      std::fclose(stale);
      // Under the temporary name the file is opened with O_EXCL, so creation succeeds only because
      // the stale one is unlinked first.
      auto file = base::UnnamedFile::create(dir_ / "out.docx", dir_ / ".tmp", 0644, naming);
      ASSERT_TRUE(file.ok());
      write_all(file->fd(), "half");
      if (naming == Naming::kTemporaryName) {
        EXPECT_FALSE(file->unnamed());
      }
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.docx"));
    // An unnamed file that is never committed does not touch ".tmp", so the stale file may still
    // be there; it is removed below for the next turn.
    if (naming == Naming::kTemporaryName) {
      EXPECT_TRUE(names_in(dir_).empty());
    }
    std::filesystem::remove(dir_ / ".tmp");
  }
}

TEST_F(UnnamedFile, AMissingFolderIsTheSystemsError) {
  for (const Naming naming : {Naming::kUnnamedWhereSupported, Naming::kTemporaryName}) {
    // ENOENT is not among the errors that lead to the fallback, so the unnamed way returns it at
    // once. In the other way unlink's ENOENT only means that no stale file exists, and the open
    // that follows reports the missing folder.
    auto file = base::UnnamedFile::create(dir_ / "нет" / "out.docx", dir_ / "нет" / ".tmp", 0644, naming);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), std::errc::no_such_file_or_directory);
  }
}

}  // namespace
