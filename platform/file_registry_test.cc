#include "platform/file_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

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

// Files no program writes as a store: a value nested 50,000 levels deep
// (copying it recursively would overflow the stack) and a file of 5 MiB. Both
// read as empty and are kept aside by the first change, like any damage.
TEST_F(FileRegistryTest, TooDeepOrTooLargeStoreIsDamaged) {
  const auto file = dir_ / "user.json";
  const std::string deep = R"({"keys":{"K":{"v":)" + std::string(50000, '[') + std::string(50000, ']') + "}}}";
  const std::string large = R"({"keys":{"K":{}}})" + std::string(5 << 20, ' ');
  for (const std::string* text : {&deep, &large}) {
    SCOPED_TRACE(text->size());
    ASSERT_TRUE(base::replace_file(file, dir_ / "t", *text).ok());
    FileRegistry registry(file);
    EXPECT_FALSE(registry.key_exists("K"));
    EXPECT_EQ(registry.read_string("K", "v"), std::nullopt);
    auto changed = registry.create_key("K");
    ASSERT_FALSE(changed.ok());
    EXPECT_NE(changed.error().find("повреждён; он сохранён как"), std::string::npos) << changed.error();
    ASSERT_TRUE(registry.create_key("K").ok());
    ASSERT_TRUE(registry.set_string("K", "v", "x").ok());
    EXPECT_EQ(registry.read_string("K", "v"), "x");
    std::filesystem::remove(file);
  }
}

// A change touches only its own value: other keys, values of other types or
// shapes, and members beside "keys" stay as they were read.
TEST_F(FileRegistryTest, ChangesKeepWhatTheyDoNotManage) {
  const auto file = dir_ / "user.json";
  const std::string original = R"({"version":2,"keys":{"Software\\Other\\App":"a string",)"
                               R"("K":{"n":{"type":"REG_DWORD","data":1},"odd":[1,{"x":null}]},)"
                               R"("Empty":{}},"extra":{"a":[true,1.5,"т"]}})";
  ASSERT_TRUE(base::replace_file(file, dir_ / "t", original).ok());
  FileRegistry registry(file);
  ASSERT_TRUE(registry.set_string("K", "id", "/m.xml").ok());
  EXPECT_EQ(registry.read_string("K", "id"), "/m.xml");
  ASSERT_TRUE(registry.create_key("New").ok());
  ASSERT_TRUE(registry.delete_value("K", "id").ok());
  auto expected = nlohmann::ordered_json::parse(original);
  expected["keys"]["New"] = nlohmann::ordered_json::object();
  EXPECT_EQ(nlohmann::ordered_json::parse(base::read_file(file).value_or("")), expected);
  // A key that is not an object holds no values and takes none away.
  EXPECT_TRUE(registry.key_exists("Software\\Other\\App"));
  EXPECT_EQ(registry.read_string("Software\\Other\\App", "a"), std::nullopt);
  EXPECT_FALSE(registry.delete_value("Software\\Other\\App", "a").ok());
}

// A store reached through a symbolic link is changed in its target, and the
// link stays a link.
TEST_F(FileRegistryTest, SymlinkedStoreIsWrittenThrough) {
  const auto target = dir_ / "real" / "store.json";
  std::filesystem::create_directories(target.parent_path());
  ASSERT_TRUE(base::replace_file(target, dir_ / "t", R"({"keys":{"K":{}}})").ok());
  const auto link = dir_ / "cfg" / "user.json";
  std::filesystem::create_directories(link.parent_path());
  std::filesystem::create_symlink("../real/store.json", link);
  FileRegistry registry(link);
  ASSERT_TRUE(registry.set_string("K", "id", "v").ok());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(FileRegistry(target).read_string("K", "id"), "v");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(link.parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

// Two stores on one file (as two running programs have) change it at the same
// time without failing on each other's temporary file.
TEST_F(FileRegistryTest, ConcurrentWritersDoNotShareATemporaryFile) {
  const auto file = dir_ / "user.json";
  ASSERT_TRUE(FileRegistry(file).create_key("K").ok());
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      FileRegistry own(file);
      for (int i = 0; i < 50; ++i) {
        if (!own.set_string("K", "v" + std::to_string(w), std::to_string(i)).ok()) ++failures;
      }
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(FileRegistry(file).key_exists("K"));
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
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
