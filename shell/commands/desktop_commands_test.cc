/*
 * Tests the desktop commands with scripted dialogs and a fake default handler, so no real window
 * or program opens. The pick functions are called directly with tables of titles, extensions and
 * chosen paths, and the fakes record what they were shown. The other tests send commands by name
 * through the full command table, which also covers argument refusals and the JSON form of the
 * answers.
 */
#include "shell/commands/desktop_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/fake_default_handler.h"
#include "platform/scripted_file_dialogs.h"
#include "shell/commands/command_table.h"

namespace commands {
namespace {

using platform::FileFilter;
using platform::ScriptedFileDialogs;

class DesktopCommandsTest : public testing::Test {
 protected:
  // The services point at the fixture's own fakes, so a test can script an answer before a call
  // and inspect the record after it.
  DesktopCommandsTest() {
    services_.dialogs = &dialogs_;
    services_.handler = &handler_;
  }

  // Builds a new command table for every call. What carries over between calls lives in the fakes,
  // not in the dispatcher.
  std::string answer(const std::string& name, const Json& args = Json::object()) {
    Dispatcher d = make_dispatcher(services_);
    auto r = d.call(name, args);
    return r ? r->dump() : "error: " + r.error();
  }

  ScriptedFileDialogs dialogs_;
  platform::FakeDefaultHandler handler_;
  Services services_;
};

TEST_F(DesktopCommandsTest, PickFileTitlesAndFilters) {
  struct Case {
    std::string title;
    std::vector<std::string> extensions;
    std::string want_title;
    std::optional<FileFilter> want_filter;
  } cases[] = {
      {"Word", {"docx"}, "Word", FileFilter{"Word", {"docx"}}},
      {"  ", {}, "Выберите файл", std::nullopt},
      {"", {".jpg", "  ", "..png", "jpg"}, "Выберите файл", FileFilter{"Файлы", {"jpg", "png", "jpg"}}},
      {" Шаблон ", {"docx", ".dotx"}, "Шаблон", FileFilter{"Шаблон", {"docx", "dotx"}}},
  };
  // Each case uses its own dialogs object, so exactly one dialog must have been shown and index 0
  // is the one under test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ScriptedFileDialogs dialogs;
    dialogs.answer("/tmp/a.docx");
    EXPECT_EQ(pick_file(dialogs, c.title, c.extensions), "/tmp/a.docx");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedFileDialogs::Kind::kOpenFile);
    EXPECT_EQ(dialogs.shown()[0].title, c.want_title);
    // A blank title falls back to different words in the two places: one text for the dialog and
    // another for the filter. A given title such as " Шаблон " is trimmed and used for both.
    EXPECT_EQ(dialogs.shown()[0].filter, c.want_filter);
  }
  // The pattern puts "*." before each extension and joins them with ";", repeats included. The
  // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((FileFilter{"Файлы", {"jpg", "png", "jpg"}}.pattern()), "*.jpg;*.png;*.jpg");
  EXPECT_EQ((FileFilter{"Word", {"docx", "dotx"}}.pattern()), "*.docx;*.dotx");
}

TEST_F(DesktopCommandsTest, PickSaveAddsTheFirstExtension) {
  struct Case {
    std::vector<std::string> extensions;
    // An empty `chosen` stands for a cancelled dialog, which must come back empty even though an
    // extension was offered.
    std::optional<std::string> chosen, want;
    std::optional<FileFilter> want_filter;
  } cases[] = {
      {{"docx"}, "/w/contract", "/w/contract.docx", FileFilter{"Файлы", {"docx"}}},
      {{"docx"}, "/w/contract.txt", "/w/contract.txt", FileFilter{"Файлы", {"docx"}}},
      {{" .docx", "dotx"}, "/w/.x", "/w/.x.docx", FileFilter{"Файлы", {"docx", "dotx"}}},
      {{}, "/w/contract", "/w/contract", std::nullopt},
      {{"docx"}, std::nullopt, std::nullopt, FileFilter{"Файлы", {"docx"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.value_or("<cancel>"));
    ScriptedFileDialogs dialogs;
    dialogs.answer(c.chosen);
    // The default name is passed with blanks around it in every case, so that the initial_name
    // check below proves the trimming.
    EXPECT_EQ(pick_save(dialogs, " demo_template.docx ", c.extensions), c.want);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedFileDialogs::Kind::kSaveFile);
    EXPECT_EQ(dialogs.shown()[0].title, "Сохранить файл");
    EXPECT_EQ(dialogs.shown()[0].initial_name, "demo_template.docx");
    EXPECT_EQ(dialogs.shown()[0].filter, c.want_filter);
  }
}

TEST_F(DesktopCommandsTest, DialogCommandsThroughTheChannel) {
  // One answer is scripted for the first call only. The pick_file call after it finds none and so
  // answers null, as after a cancel.
  dialogs_.answer("/w/contract");
  EXPECT_EQ(answer("pick_save", {{"defaultName", ""}, {"extensions", {"docx"}}}),
            "\"/w/contract.docx\"");
  EXPECT_EQ(answer("pick_file", {{"title", "x"}, {"extensions", Json::array()}}), "null");
  dialogs_.answer("/w");
  EXPECT_EQ(answer("pick_folder"), "\"/w\"");
  // The unanswered dialog counts as shown too, which makes the folder dialog the third, at index
  // 2.
  ASSERT_EQ(dialogs_.shown().size(), 3u);
  EXPECT_EQ(dialogs_.shown()[2].title, "Выберите папку");
  // An empty list is accepted above, but leaving `extensions` out is refused.
  EXPECT_EQ(answer("pick_file", {{"title", "x"}}),
            "error: Команда pick_file: не передан обязательный аргумент «extensions».");
}

TEST_F(DesktopCommandsTest, OpeningThroughTheDefaultHandler) {
  // A blank path and an ftp link are refused before the handler is asked, so neither appears in
  // handler_.opened below.
  EXPECT_EQ(answer("open_folder", {{"path", "   "}}), "error: Путь не задан.");
  EXPECT_EQ(answer("open_url", {{"url", "ftp://x"}}), "error: Недопустимая ссылка.");
  // The quotes, outer blanks, double slash, "." step and trailing slash all go, which leaves
  // /w/out/a in the record.
  EXPECT_EQ(answer("open_folder", {{"path", " \"/w//out/./a/\" "}}), "null");
  EXPECT_EQ(answer("open_url", {{"url", "mailto:a@b"}}), "null");
  EXPECT_EQ(answer("open_help"), "null");
  EXPECT_EQ(answer("open_addin_panel"), "null");
  EXPECT_EQ(handler_.opened,
            (std::vector<std::string>{"/w/out/a", "mailto:a@b",
                                      "https://korvantis.example/blanko/guide.html",
                                      "https://localhost:8443/taskpane.html"}));
  // From here the fake handler fails with this reason, and the command puts its own text in front
  // of it.
  handler_.refusal = "нет программы";
  EXPECT_EQ(answer("open_url", {{"url", "https://x"}}),
            "error: Не удалось открыть ссылку: нет программы");
}

TEST_F(DesktopCommandsTest, InformationCommands) {
  ::setenv("APPDATA", "/data", 1);
  ::setenv("USERPROFILE", "/home/u", 1);
  // The two variables set above belong to the whole process and are unset at the end. The checks
  // are EXPECT and not ASSERT, so a failed one does not skip that step.
  EXPECT_EQ(answer("ping"), "\"pong\"");
  // The data folder is the APPDATA value with the product's folder name added.
  EXPECT_EQ(answer("app_info"),
            R"({"version":"1.0.0.8","name":"Blanko",)"
            R"("helpUrl":"https://korvantis.example/blanko/guide.html","dataDir":"/data/Blanko"})");
  // The output folder is Documents under USERPROFILE, and both command names must give the same
  // answer.
  EXPECT_EQ(answer("default_output_dir"), "\"/home/u/Documents\"");
  EXPECT_EQ(answer("default_output"), "\"/home/u/Documents\"");
  ::unsetenv("APPDATA");
  ::unsetenv("USERPROFILE");
}

}  // namespace
}  // namespace commands
