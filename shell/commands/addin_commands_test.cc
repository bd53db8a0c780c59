/*
 * Calls the add-in commands by name through the full dispatcher, with fakes for the certificate
 * tool, the registry and the default handler. The data folder is a real temporary one, so the
 * tests can check both the JSON answers and what was created on disk.
 */
#include "shell/commands/addin_commands.h"

#include <gtest/gtest.h>

#include "base/replace_file.h"
#include "base/system_error_text.h"
#include "core/catalogue/temp_data_folder.h"
#include "platform/fake_certificate_tool.h"
#include "platform/fake_default_handler.h"
#include "platform/fake_registry.h"
#include "platform/scripted_file_dialogs.h"
#include "shell/commands/command_table.h"

namespace commands {
namespace {

class AddinCommandsTest : public testing::Test {
 protected:
  AddinCommandsTest() {
    services_.dialogs = &dialogs_;
    services_.handler = &handler_;
    services_.addin = word_addin::Environment{&tool_, &registry_, std::string_view("<m/>")};
  }
  // Folds both outcomes into one JSON value: a failure becomes the string "error: " followed by
  // its text, so a test can compare either with a single check.
  Json call(const std::string& name) {
    Dispatcher d = make_dispatcher(services_);
    auto r = d.call(name, Json::object());
    return r ? *r : Json("error: " + r.error());
  }

  catalogue::TempDataFolder data_;
  platform::ScriptedFileDialogs dialogs_;
  platform::FakeDefaultHandler handler_;
  platform::FakeCertificateTool tool_;
  platform::FakeRegistry registry_;
  // Declared after the fakes it points to, so it is destroyed before them.
  Services services_;
};

TEST_F(AddinCommandsTest, StatusOnAFreshSystemListsItsKeysInOrder) {
  const Json status = call("addin_status");
  std::vector<std::string> keys;
  for (auto it = status.begin(); it != status.end(); ++it) keys.push_back(it.key());
  // This order is not alphabetical, so it holds only while the JSON type keeps members in the
  // order they were added.
  EXPECT_EQ(keys, (std::vector<std::string>{"state", "running", "port", "url", "error", "manifestInstalled",
                                            "manifestTarget", "certExists", "certTrusted", "certPath", "folder",
                                            "builtinFields", "customFields", "customFieldsPath"}));
  EXPECT_EQ(status["state"], "stopped");
  EXPECT_EQ(status["port"], 8443);
  EXPECT_EQ(status["url"], "https://localhost:8443/taskpane.html");
  EXPECT_EQ(status["manifestInstalled"], false);
  EXPECT_EQ(status["certExists"], false);
  EXPECT_EQ(status["certTrusted"], false);
  EXPECT_EQ(status["builtinFields"], 41);
  EXPECT_EQ(status["customFields"], 0);
  EXPECT_EQ(status["folder"], (data_.data_dir() / "addin").string());
  // Nothing was installed, yet the certificate folder must exist after a mere status call.
  EXPECT_TRUE(std::filesystem::is_directory(data_.data_dir() / "addin" / "certs"));
}

TEST_F(AddinCommandsTest, InstallAndUninstallAnswerTheirRecords) {
  // Both scripted runs of the tool exit with code 1.
  tool_.script = {platform::FakeCertificateTool::exits(1, ""), platform::FakeCertificateTool::exits(1, "нет")};
  const Json failed = call("install_addin");
  // A failed installation is still a successful call: the failure is in the record, not in an
  // error text.
  EXPECT_EQ(failed["ok"], false);
  EXPECT_EQ(failed["cert"], false);
  EXPECT_EQ(failed.begin().key(), "ok");
  const Json removed = call("uninstall_addin");
  // Removing an add-in that is not installed counts as ok, with a message saying so.
  EXPECT_EQ(removed.dump(), R"({"ok":true,"cert":false,"message":"Надстройка уже не была установлена."})");
}

TEST_F(AddinCommandsTest, OpenAddinFolderCreatesItFirst) {
  EXPECT_EQ(call("open_addin_folder"), Json(nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(data_.data_dir() / "addin"));
  EXPECT_EQ(handler_.opened, (std::vector<std::string>{(data_.data_dir() / "addin").string()}));

  // The folder has to go first, so that a regular file can take its name and make creating the
  // folder fail.
  std::filesystem::remove_all(data_.data_dir() / "addin");
  ASSERT_TRUE(base::replace_file(data_.data_dir() / "addin", data_.data_dir() / "t", "file").ok());
  EXPECT_EQ(call("open_addin_folder"),
            Json("error: " + base::system_error_text(std::make_error_code(std::errc::not_a_directory))));
}

}  // namespace
}  // namespace commands
