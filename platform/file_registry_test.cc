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
// (copying it recursively would overflow the stack) and a file of 33 MiB.
// Both read as empty and are kept aside by the first change, like any damage.
TEST_F(FileRegistryTest, TooDeepOrTooLargeStoreIsDamaged) {
  const auto file = dir_ / "user.json";
  const std::string deep = R"({"keys":{"K":{"v":)" + std::string(50000, '[') + std::string(50000, ']') + "}}}";
  const std::string large = R"({"keys":{"K":{}}})" + std::string(33 << 20, ' ');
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

// A store that would be written larger than any store is read (here 1.2 MB
// of a compact array 30 levels deep, which indented takes 37 MB) is not
// written: the change fails and the file stays as it was.
TEST_F(FileRegistryTest, ChangeThatWouldOutgrowTheStoreIsRefused) {
  const auto file = dir_ / "user.json";
  std::string text = R"({"keys":{"K":{}},"extra":)" + std::string(30, '[') + "0";
  for (int i = 1; i < 600000; ++i) text += ",0";
  text += std::string(30, ']') + "}";
  ASSERT_TRUE(base::replace_file(file, dir_ / "t", text).ok());
  FileRegistry registry(file);
  EXPECT_TRUE(registry.key_exists("K"));
  auto changed = registry.set_string("K", "v", "x");
  ASSERT_FALSE(changed.ok());
  EXPECT_NE(changed.error().find("стал бы больше 32 МиБ"), std::string::npos) << changed.error();
  EXPECT_EQ(base::read_file(file).value_or(""), text);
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

// A link to anything but a store is moved aside as a link by the first
// change, and the change after that starts a store of its own at the link's
// path: the file the link named is never renamed, written or replaced.
TEST_F(FileRegistryTest, LinkToSomethingElseIsMovedAsideNotItsTarget) {
  struct Case {
    const char* name;
    const char* target_text;  // null: a folder; "": nothing there
  };
  const Case cases[] = {
      {"a text file", "root:x:0:0:root:/root:/bin/bash\n"},
      {"JSON that is no store", R"({"users":[1,2]})"},
      {"a store cut short", R"({"keys":{"K":{})"},
      {"a folder", nullptr},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = dir_ / c.name;
    const auto target = root / "system" / "file";
    std::filesystem::create_directories(target.parent_path());
    if (c.target_text == nullptr) {
      std::filesystem::create_directory(target);
    } else if (*c.target_text != '\0') {
      ASSERT_TRUE(base::replace_file(target, root / "t", c.target_text).ok());
    }
    const auto link = root / "cfg" / "user.json";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(target, link);
    struct stat before {};
    const bool target_there = ::stat(target.c_str(), &before) == 0;

    FileRegistry registry(link);
    EXPECT_FALSE(registry.key_exists("K"));
    auto refused = registry.create_key("K");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("ссылка сохранена как"), std::string::npos) << refused.error();
    ASSERT_TRUE(registry.create_key("K").ok());
    ASSERT_TRUE(registry.set_string("K", "id", "v").ok());
    EXPECT_EQ(FileRegistry(link).read_string("K", "id"), "v");
    EXPECT_FALSE(std::filesystem::is_symlink(link));

    // The link is kept beside, still naming the target, which is as it was.
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(link.parent_path())) {
      if (entry.path() != link) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(kept[0]));
    EXPECT_EQ(std::filesystem::read_symlink(kept[0]), target);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()),
                            std::filesystem::directory_iterator()),
              target_there ? 1 : 0);
    if (target_there) {
      struct stat after {};
      ASSERT_EQ(::stat(target.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
      if (c.target_text != nullptr) {
        EXPECT_EQ(base::read_file(target).value_or(""), c.target_text);
      }
    }
  }
}

// Objects large enough to be looked up through an index read as small ones
// do: a name given twice keeps its first place and takes its last value.
TEST_F(FileRegistryTest, LargeStoresWithRepeatedNamesReadAsTheParserHasThem) {
  std::string keys;
  for (int i = 0; i < 40; ++i) {
    keys += "\"K" + std::to_string(i % 30) + "\":{\"v\":{\"type\":\"REG_SZ\",\"data\":\"" +
            std::to_string(i) + "\"}},";
  }
  const std::string text = R"({"keys":{)" + keys + R"("K3":{"w":1}},"keys2":{"a":1,"a":2}})";
  const auto file = dir_ / "user.json";
  ASSERT_TRUE(base::replace_file(file, dir_ / "t", text).ok());
  FileRegistry registry(file);
  EXPECT_EQ(registry.read_string("K29", "v"), "29");
  EXPECT_EQ(registry.read_string("K5", "v"), "35");
  EXPECT_EQ(registry.read_string("K3", "v"), std::nullopt);
  ASSERT_TRUE(registry.create_key("New").ok());
  auto expected = nlohmann::ordered_json::parse(text);
  expected["keys"]["New"] = nlohmann::ordered_json::object();
  EXPECT_EQ(nlohmann::ordered_json::parse(base::read_file(file).value_or("")).dump(), expected.dump());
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
