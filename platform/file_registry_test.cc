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

TEST_F(FileRegistryTest, UnreadableStoreIsEmptyAndReplacedOnChange) {
  const auto file = dir_ / "user.json";
  ASSERT_TRUE(base::replace_file(file, dir_ / "t", "{not json").ok());
  FileRegistry registry(file);
  EXPECT_FALSE(registry.key_exists("K"));
  ASSERT_TRUE(registry.create_key("K").ok());
  EXPECT_TRUE(FileRegistry(file).key_exists("K"));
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
