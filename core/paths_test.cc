/*
 * Exercises folder lookup, path normalisation, random tokens, log lines and the opening of links
 * and paths. The environment decides most results, so a shared fixture changes variables for one
 * test: it remembers each original on first use and puts it back in TearDown. Temporary folders go
 * later, in the fixture's destructor. The log tests point APPDATA at such a folder and read the
 * file back, while the opening tests need no fixture and look at what a fake handler recorded.
 */
#include "core/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fake_default_handler.h"

namespace paths {
namespace {

namespace fs = std::filesystem;

// True when `s` is "%Y-%m-%dT%H:%M:%S" followed by one space.
bool starts_with_stamp(std::string_view s) {
  // Here 'd' stands for a digit and other characters for themselves. The shape is 20 characters
  // long, the offset at which the log tests expect the message to begin.
  const std::string_view shape = "dddd-dd-ddTdd:dd:dd ";
  if (s.size() < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool ok = shape[i] == 'd' ? (s[i] >= '0' && s[i] <= '9') : s[i] == shape[i];
    if (!ok) return false;
  }
  return true;
}

// Sets or unsets environment variables for one test and restores them after.
class EnvTest : public ::testing::Test {
 protected:
  void set(const char* name, std::optional<std::string> value) {
    // Only the first change of a name is saved. DataFolder sets APPDATA twice; saving again would
    // record "/a" as the original.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // Copied at once, since a later setenv may invalidate the pointer from getenv. An empty
      // optional means the variable was unset, which differs from set but empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  fs::path temp_dir() {
    fs::path dir = fs::temp_directory_path() /
                   ("blanko-paths-" + std::to_string(getpid()) + "-" + random_token(8));
    fs::create_directories(dir);
    temps_.push_back(dir);
    return dir;
  }
  ~EnvTest() override {
    for (const auto& d : temps_) fs::remove_all(d);
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
  std::vector<fs::path> temps_;
};

using FoldersTest = EnvTest;

// Each step removes the variable that just won, which shows the order of precedence: APPDATA,
// USERPROFILE, XDG_DATA_HOME, HOME with .local/share, then the current folder.
TEST_F(FoldersTest, DataFolder) {
  set("APPDATA", "/a");
  set("USERPROFILE", "/u");
  EXPECT_EQ(app_data_dir(), fs::path("/a/Blanko"));
  set("APPDATA", std::nullopt);
  EXPECT_EQ(app_data_dir(), fs::path("/u/Blanko"));
  set("USERPROFILE", std::nullopt);
  set("XDG_DATA_HOME", "/x");
  EXPECT_EQ(app_data_dir(), fs::path("/x/Blanko"));
  set("XDG_DATA_HOME", std::nullopt);
  set("HOME", "/h");
  EXPECT_EQ(app_data_dir(), fs::path("/h/.local/share/Blanko"));
  set("HOME", std::nullopt);
  EXPECT_EQ(app_data_dir(), fs::path("./Blanko"));
}

TEST_F(FoldersTest, DocumentsFolder) {
  set("USERPROFILE", "/u");
  EXPECT_EQ(documents_dir(), fs::path("/u/Documents"));
  set("USERPROFILE", std::nullopt);
  fs::path home = temp_dir();
  set("HOME", home.string());
  set("XDG_CONFIG_HOME", std::nullopt);
  // The answer does not depend on the folder being there: nothing has created Documents under this
  // home.
  EXPECT_EQ(documents_dir(), home / "Documents");
  fs::create_directories(home / ".config");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before documents_dir reads it.
  std::ofstream(home / ".config" / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n";
  EXPECT_EQ(documents_dir(), home / "Документы");
  set("HOME", std::nullopt);
  EXPECT_EQ(documents_dir(), fs::path("."));
}

using NormalizeTest = EnvTest;

TEST_F(NormalizeTest, Cases) {
  set("USERPROFILE", "/home/u");
  struct Case {
    std::string in, want;
  };
  // Double quotes come off before single ones, one pair of each: '"/x/y"' keeps its inner double
  // quotes, while "'/x/y'" loses both pairs. Blanks inside the quotes are trimmed too. After a
  // replaced tilde the rest stays as typed, double slash included; ".." and a leading "./" are
  // kept.
  const std::vector<Case> cases = {
      {"/home/u/a.docx", "/home/u/a.docx"},
      {"  \"/Work//a/./b/\"  ", "/Work/a/b"},
      {"'\"/x/y\"'", "\"/x/y\""},
      {"\"'/x/y'\"", "/x/y"},
      {"\u00a0' /x/y '\u3000", "/x/y"},
      {"~", "/home/u"},
      {"~/out//a.docx", "/home/u/out//a.docx"},
      {"a/../b", "a/../b"},
      {"./a/./b", "./a/b"},
      {"/./a", "/a"},
      {"//", "/"},
      {".", "."},
      {"a\\b", "a\\b"},
      {"~user/x", "~user/x"},
      {"   ", ""},
      {"\"\"", ""},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.in);
    EXPECT_EQ(normalize_user_path(t.in), t.want);
  }
}

TEST_F(NormalizeTest, ProfileFallsBackToHomeAndTildeIsPlainWithoutEither) {
  set("USERPROFILE", std::nullopt);
  set("HOME", "/h");
  EXPECT_EQ(normalize_user_path("~/a"), "/h/a");
  set("HOME", std::nullopt);
  // With no profile folder the tilde is an ordinary name, so the usual clean-up applies: the
  // double slash shrinks and the last one goes.
  EXPECT_EQ(normalize_user_path("~//a/"), "~/a");
}

TEST(RandomTokenTest, LengthAndAlphabet) {
  // Lengths are clamped to 1 through 16, so 0 gives one digit and 40 gives sixteen.
  for (auto [n, want] : std::vector<std::pair<size_t, size_t>>{{0, 1}, {4, 4}, {8, 8}, {16, 16}, {40, 16}}) {
    SCOPED_TRACE(n);
    std::string t = random_token(n);
    EXPECT_EQ(t.size(), want);
    EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos) << t;
  }
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(random_token(16));
  EXPECT_EQ(seen.size(), 1000u);
}

using LogTest = EnvTest;

TEST_F(LogTest, FormatsTheLocalTime) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so month 2 prints as 03.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 2;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  EXPECT_EQ(format_log_line(t, "x"), "2026-03-02T09:05:03 x\n");
}

TEST_F(LogTest, AppendsToAFileInANewDataFolder) {
  fs::path root = temp_dir();
  set("APPDATA", (root / "deep" / "er").string());
  log_line("app.log", "Запуск Blanko");
  log_line("app.log", "two\nlines");
  std::ifstream in(root / "deep" / "er" / "Blanko" / "app.log");
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  // The first message has no line break of its own, so the first one found ends its record and the
  // second record starts right after it.
  const size_t second = text.find('\n') + 1;
  EXPECT_TRUE(starts_with_stamp(text)) << text;
  EXPECT_TRUE(starts_with_stamp(std::string_view(text).substr(second))) << text;
  EXPECT_EQ(text.substr(20, second - 20), "Запуск Blanko\n");
  // A line break inside a message is written as it is, and the continuation line gets no stamp.
  EXPECT_EQ(text.substr(second + 20), "two\nlines\n");
}

TEST_F(LogTest, FailuresAreSwallowed) {
  fs::path root = temp_dir();
  std::ofstream(root / "file") << "not a folder";
  set("APPDATA", (root / "file").string());
  log_line("app.log", "x");  // the data folder cannot be created
  // A path below a regular file counts as not found, so exists answers false here instead of
  // throwing.
  EXPECT_FALSE(fs::exists(root / "file" / "Blanko"));
}

TEST(OpenTest, Links) {
  struct Case {
    std::string link;
    bool opened;
  };
  const std::vector<Case> cases = {
      {"https://example.org", true}, {"http://", true},       {"mailto:a@b.c", true},
      {"HTTP://a", false},           {" https://a", false},   {"https:/", false},
      {"file:///etc", false},        {"javascript:x", false}, {"", false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.link);
    // A new handler for each case, so links recorded by earlier ones cannot show up in the
    // comparison.
    platform::FakeDefaultHandler handler;
    auto r = open_url(t.link, handler);
    EXPECT_EQ(r.ok(), t.opened);
    if (t.opened) {
      EXPECT_EQ(handler.opened, std::vector<std::string>{t.link});
    } else {
      EXPECT_EQ(r.error(), "Недопустимая ссылка.");
      EXPECT_TRUE(handler.opened.empty());
    }
  }
  platform::FakeDefaultHandler refusing;
  refusing.refusal = "нет браузера";
  auto r = open_url("https://a", refusing);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Не удалось открыть ссылку: нет браузера");
}

TEST(OpenTest, Paths) {
  platform::FakeDefaultHandler handler;
  auto blank = open_path("  ", handler);
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error(), "Путь не задан.");
  EXPECT_TRUE(handler.opened.empty());

  ASSERT_TRUE(open_path(" /tmp/a b ", handler).ok());
  // Blanks matter only for deciding that a path is empty; the handler receives the path untrimmed.
  EXPECT_EQ(handler.opened, std::vector<std::string>{" /tmp/a b "});

  handler.refusal = "файл не существует";
  auto r = open_path("/nope", handler);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Не удалось открыть «/nope»: файл не существует");
}

}  // namespace
}  // namespace paths
