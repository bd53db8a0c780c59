/*
 * Checks which names count as working files and which of those files the cleanup deletes. The name
 * test makes fresh names and recognises them again, then tries near misses. The cleanup test fills
 * a folder with files that each break one condition, runs the cleanup once and checks what is gone
 * and what stays.
 */
#include "generation/docx/temp_package.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "base/test_folder.h"

namespace docx {
namespace {

namespace fs = std::filesystem;

TEST(WorkingFileNames, OnlyTheProgramsOwnShape) {
  const fs::path made = working_file_path("/tmp", kWorkPrefix);
  EXPECT_TRUE(is_working_file_name(made.filename().string())) << made;
  EXPECT_EQ(made.parent_path(), fs::path("/tmp"));
  EXPECT_TRUE(is_working_file_name(temporary_package_path("/x/out.docx").filename().string()));
  struct Case {
    const char* name;
    bool ours;
  };
  // The refused names each differ in one point: no leading dot, upper-case digits, seven or nine
  // digits instead of eight, or a further extension.
  const Case cases[] = {
      {".blanko_work_0123abcd.docx", true},
      {".blanko_tmp_89abcdef.docx", true},
      {".blanko_cc_00000000.docx", true},
      {"blanko_cc_a1b2c3d4.docx", true},  // written by earlier versions
      {"blanko_work_0123abcd.docx", false},
      {".blanko_work_0123ABCD.docx", false},
      {".blanko_work_0123abc.docx", false},
      {".blanko_work_0123abcde.docx", false},
      {".blanko_work_0123abcd.docx.bak", false},
      {"blanko_cc_договор.docx", false},
      {"Договор.docx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_working_file_name(c.name), c.ours) << c.name;
}

using StaleWorkingFilesTest = base::FolderTest;

// Only plain files of the working shape untouched for an hour go; a fresh
// one may belong to a generation running now.
TEST_F(StaleWorkingFilesTest, GoAfterAnHour) {
  // Two hours is well past the default age of one hour, so the result does not depend on how fast
  // the test runs.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  auto make = [&](const std::string& name, bool stale) {
    std::ofstream(dir_ / name) << "x";
    if (stale) fs::last_write_time(dir_ / name, old);
  };
  make(".blanko_work_0123abcd.docx", true);
  make("blanko_cc_0123abcd.docx", true);
  make(".blanko_tmp_0123abcd.docx", false);
  make("Договор.docx", true);
  // Old and with a known prefix, but "draft" is not eight hexadecimal digits, so it must stay.
  make(".blanko_work_draft.docx", true);
  fs::create_directories(dir_ / "sub");
  make("sub/.blanko_cc_0123abcd.docx", true);
  fs::create_directories(dir_ / ".blanko_cc_99999999.docx");  // a folder of that name stays
  // The link points at an old regular file, so a check that followed it would take the link for a
  // stale file.
  fs::create_symlink(dir_ / "Договор.docx", dir_ / ".blanko_cc_aaaaaaaa.docx");

  remove_stale_working_files(dir_);
  for (const char* gone : {".blanko_work_0123abcd.docx", "blanko_cc_0123abcd.docx"}) {
    EXPECT_FALSE(fs::exists(dir_ / gone)) << gone;
  }
  // exists follows links, so the last name also shows that the link's target is still there.
  for (const char* kept : {".blanko_tmp_0123abcd.docx", "Договор.docx", ".blanko_work_draft.docx",
                           "sub/.blanko_cc_0123abcd.docx", ".blanko_cc_99999999.docx", ".blanko_cc_aaaaaaaa.docx"}) {
    EXPECT_TRUE(fs::exists(dir_ / kept)) << kept;
  }
  remove_stale_working_files(dir_ / "missing");  // nothing to do, no failure
}

}  // namespace
}  // namespace docx
