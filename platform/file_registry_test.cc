#include "platform/file_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/read_file.h"
#include "base/replace_file.h"
#include "base/test_folder.h"

namespace platform {
namespace {

using FileRegistryTest = base::FolderTest;

constexpr char kKey[] = "Software\\Microsoft\\Office\\16.0\\WEF\\Developer";

TEST_F(FileRegistryTest, KeysAndStringValuesSurviveAnotherReader) {
  FileRegistry registry(dir_ / "reg" / "user.json");
  EXPECT_FALSE(registry.key_exists(kKey));
  EXPECT_FALSE(registry.set_string(kKey, "id", "x").ok());  // no key yet
  ASSERT_TRUE(registry.create_key(kKey).ok());
  ASSERT_TRUE(registry.create_key(kKey).ok());  // opening an existing key
  ASSERT_TRUE(registry.set_string(kKey, "id", "/путь/manifest.xml").ok());
  ASSERT_TRUE(registry.set_string(kKey, "id", "/new").ok());

  FileRegistry other(registry.file());
  EXPECT_TRUE(other.key_exists(kKey));
  EXPECT_EQ(other.read_string(kKey, "id"), "/new");
  EXPECT_EQ(other.read_string(kKey, "none"), std::nullopt);
  EXPECT_EQ(other.read_string("Software", "id"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(registry.file().string() + ".tmp"));
  struct stat st {};
  ASSERT_EQ(::stat(registry.file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_TRUE(other.delete_value(kKey, "id").ok());
  EXPECT_FALSE(other.delete_value(kKey, "id").ok());
  EXPECT_EQ(registry.read_string(kKey, "id"), std::nullopt);
  EXPECT_TRUE(registry.key_exists(kKey));
}

TEST_F(FileRegistryTest, ValuesOfOtherTypesAreNotText) {
  const auto file = dir_ / "user.json";
  ASSERT_TRUE(base::replace_file(file, dir_ / "t",
                                 R"({"keys":{"K":{"a":{"type":"REG_DWORD","data":"1"},"b":{"type":"REG_SZ","data":5}}}})")
                  .ok());
  FileRegistry registry(file);
  EXPECT_TRUE(registry.key_exists("K"));
  EXPECT_EQ(registry.read_string("K", "a"), std::nullopt);
  EXPECT_EQ(registry.read_string("K", "b"), std::nullopt);
}

// A damaged store reads as empty, but the first change keeps it aside under
// a new name, whole, and says where; the change after that starts afresh.
TEST_F(FileRegistryTest, DamagedStoreIsKeptAsideNotOverwritten) {
  const auto file = dir_ / "user.json";
  const std::string damaged = R"({"keys":{"Other":{"v":{"type":"REG_SZ","data":"keep me"}}})";  // cut short
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(base::replace_file(file, dir_ / "t", damaged).ok());
    FileRegistry registry(file);
    EXPECT_FALSE(registry.key_exists("Other"));
    auto created = registry.create_key("K");
    ASSERT_FALSE(created.ok());
    EXPECT_NE(created.error().find("повреждён; он сохранён как"), std::string::npos) << created.error();
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(registry.create_key("K").ok());
    EXPECT_TRUE(FileRegistry(file).key_exists("K"));
    std::filesystem::remove(file);
  }
  // Both damaged copies are there, under different names, unchanged.
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    if (entry.path().filename().string().rfind("user.json.damaged-", 0) != 0) continue;
    ++kept;
    EXPECT_EQ(base::read_file(entry.path()).value_or(""), damaged);
  }
  EXPECT_EQ(kept, 2);
}

TEST_F(FileRegistryTest, DefaultFileFollowsTheConfigFolder) {
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(FileRegistry::default_file(), "/cfg/windows-registry/HKEY_CURRENT_USER.json");
  ::setenv("XDG_CONFIG_HOME", "", 1);
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(FileRegistry::default_file(), "/home/u/.config/windows-registry/HKEY_CURRENT_USER.json");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace platform
