#include "platform/file_dialogs_gtk.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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

}  // namespace
}  // namespace platform
