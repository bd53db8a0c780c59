#include "platform/file_dialogs_gtk.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

TEST(GtkFileDialogsTest, WithoutADisplayEveryDialogAnswersNothing) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  GtkFileDialogs dialogs;
  EXPECT_EQ(dialogs.open_file("Word", FileFilter{"Word", {"docx"}}), std::nullopt);
  EXPECT_EQ(dialogs.save_file("Сохранить файл", std::nullopt, "a.docx"), std::nullopt);
  EXPECT_EQ(dialogs.pick_folder("Выберите папку"), std::nullopt);
}

// The save dialog's overwrite question covers the name as typed; the file
// that name becomes with the default extension must be asked about too.
TEST(GtkFileDialogsTest, AskedAgainOnlyAboutAnExistingFileTheExtensionLeadsTo) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("blanko-save-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "contract.docx") << "x";
  const std::string base = dir.string() + "/";
  const FileFilter word{"Файлы", {"docx", "dotx"}};
  struct Case {
    std::string chosen;
    std::optional<FileFilter> filter;
    std::optional<std::string> want;
  } cases[] = {
      {"contract", word, base + "contract.docx"},
      {"contract.docx", word, std::nullopt},  // the dialog has asked already
      {"contract.txt", word, std::nullopt},
      {"new", word, std::nullopt},
      {"contract", FileFilter{"Файлы", {"dotx"}}, std::nullopt},
      {"contract", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(unasked_replacement(base + c.chosen, c.filter), c.want);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
