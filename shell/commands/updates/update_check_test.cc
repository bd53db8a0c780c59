/*
 * Exercises the whole check against a local server, with a temporary data folder and a clock fixed
 * at noon on 15 June 2026. The tests seed the state file or the server's answers, run check and
 * compare the returned information, the number of requests or the file left behind. Unless a test
 * sets an answer, the server replies 404 to both paths. The expected results rest on a running
 * version of 1.0.0.8.
 */
#include "shell/commands/updates/update_check.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "shell/commands/updates/test_update_server.h"

namespace updates {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

class UpdateCheckTest : public testing::Test {
 protected:
  UpdateCheckTest() {
    std::string pattern = (fs::temp_directory_path() / "blanko-updates-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 5;
    tm.tm_mday = 15;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    now_ = Clock::from_time_t(std::mktime(&tm));
    settings_ = Settings{server_.base(), [this] { return dir_; }, [this] { return now_; }};
  }
  ~UpdateCheckTest() override { fs::remove_all(dir_); }

  fs::path state_file() const { return dir_ / "update-state.json"; }
  void write_state(const std::string& text) { std::ofstream(state_file()) << text; }
  std::string read_state() const {
    std::ifstream in(state_file());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  nlohmann::ordered_json state() const { return nlohmann::ordered_json::parse(read_state()); }
  std::string stamp(seconds ago) const { return format_local(now_ - ago); }
  std::optional<models::UpdateInfo> check(bool force = false) {
    return check_for_update(force, settings_);
  }
  models::UpdateInfo info(std::string version, std::string url, std::string notes = "",
                          bool mandatory = false, std::string sha256 = "") {
    return models::UpdateInfo{version, url, notes, mandatory, sha256};
  }

  TestUpdateServer server_;
  fs::path dir_;
  Clock::time_point now_;
  Settings settings_;
};

TEST_F(UpdateCheckTest, NothingAnsweredStampsOnlyTheTime) {
  EXPECT_EQ(check(), std::nullopt);
  EXPECT_EQ(server_.requests(), 2);  // document, then text
  EXPECT_EQ(server_.user_agent(), "Blanko/1.0.0.8");
  // With no state file before, the result holds the stamp alone: a failed fetch must not add an
  // empty `latest`.
  EXPECT_EQ(read_state(), "{\n  \"last_check\": \"" + format_local(now_) + "\"\n}");
  EXPECT_FALSE(fs::exists(dir_ / "update-state.json.tmp"));
}

TEST_F(UpdateCheckTest, OnceADay) {
  // A fragment, not valid JSON by itself: the loop puts the opening brace and last_check in front
  // of it.
  const std::string stored =
      R"(, "latest": {"version": "1.0.1", "url": "https://x/setup", "notes": "n",
          "mandatory": true, "sha256": "ab"}})";
  server_.document = {200, R"({"version": "1.0.2"})"};
  struct Case {
    std::string name;
    std::string last_check;
    bool force;
    int requests;
    std::string answer;
  } cases[] = {
      {"86399 s old", stamp(seconds(86399)), false, 0, "1.0.1"},
      {"86400 s old", stamp(seconds(86400)), false, 1, "1.0.2"},
      {"just now", stamp(seconds(0)), false, 0, "1.0.1"},
      {"forced", stamp(seconds(0)), true, 1, "1.0.2"},
      {"an hour ahead", stamp(seconds(-3600)), false, 1, "1.0.2"},
      {"unreadable", "yesterday", false, 1, "1.0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewritten for each case, because a check that reached the server has saved 1.0.2 and a new
    // stamp.
    write_state(R"({"last_check": ")" + c.last_check + "\"" + stored);
    int before = server_.requests();
    auto answer = check(c.force);
    EXPECT_EQ(server_.requests() - before, c.requests);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->version, c.answer);
    // Without a request all five members must come from the file, not just the version.
    if (c.requests == 0) {
      EXPECT_EQ(*answer, info("1.0.1", "https://x/setup", "n", true, "ab"));
    }
  }
}

TEST_F(UpdateCheckTest, Rfc3339StampWithOffset) {
  server_.document = {200, R"({"version": "1.0.2"})"};
  // Writes the moment in UTC with a Z, so the offset form is read whatever the local zone is.
  auto at = [](Clock::time_point t) {
    std::time_t secs = Clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(buf);
  };
  write_state(R"({"last_check": ")" + at(now_ - seconds(86399)) + "\"}");
  EXPECT_EQ(check(), std::nullopt);  // fresh, and nothing stored
  EXPECT_EQ(server_.requests(), 0);
  write_state(R"({"last_check": ")" + at(now_ - seconds(86400)) + "\"}");
  EXPECT_EQ(check()->version, "1.0.2");
  EXPECT_EQ(server_.requests(), 1);
}

TEST_F(UpdateCheckTest, VersionDocument) {
  struct Case {
    std::string body;
    std::optional<models::UpdateInfo> answer;
    std::optional<models::UpdateInfo> latest;
  } cases[] = {
      {R"({"version": " 1.0.1 ", "url": "ftp://x"})",
       info("1.0.1", server_.base() + "/blanko/downloads/BlankoSetup.7z"),
       info("1.0.1", server_.base() + "/blanko/downloads/BlankoSetup.7z")},
      {R"({"version": "1.1", "url": " https://d/s.7z ", "notes": " новое ", "mandatory": true,
          "sha256": " ff ", "extra": 1})",
       info("1.1", "https://d/s.7z", "новое", true, "ff"),
       info("1.1", "https://d/s.7z", "новое", true, "ff")},
      {R"({"version": "2", "url": "http:/x", "notes": 5, "mandatory": "yes"})",
       info("2", server_.base() + "/blanko/downloads/BlankoSetup.7z"),
       info("2", server_.base() + "/blanko/downloads/BlankoSetup.7z")},
      {R"({"version": "1.0.0.8"})", std::nullopt,
       info("1.0.0.8", server_.base() + "/blanko/downloads/BlankoSetup.7z")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Without this the stamp of the previous row would be fresh and the server would not be asked.
    fs::remove(state_file());
    server_.document = {200, c.body};
    EXPECT_EQ(check(), c.answer);
    auto latest = state()["latest"];
    EXPECT_EQ(latest.dump(), nlohmann::ordered_json(*c.latest).dump());
  }
}

// Every row serves a document that cannot be used: an HTTP error, text that is not JSON, a blank
// version or an array. The 500 row shows that a well-formed body does not count under an error
// status.
TEST_F(UpdateCheckTest, PlainTextFallback) {
  const std::string installer = server_.base() + "/blanko/downloads/BlankoSetup.7z";
  struct Case {
    TestUpdateServer::Answer document;
    std::string text;
    std::optional<std::string> fetched;
  } cases[] = {
      {{404, ""}, "1.0.1.0\r\nmore\nlines", "1.0.1.0"},
      {{200, "not json"}, " 1.2 \n", "1.2"},
      {{200, R"({"version": "  "})"}, "1.2", "1.2"},
      {{200, R"(["1.3"])"}, "1.2", "1.2"},
      {{500, R"({"version": "1.3"})"}, "1.2", "1.2"},
      {{404, ""}, "1.0.1 beta", std::nullopt},
      {{404, ""}, "1..2", std::nullopt},
      {{404, ""}, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove(state_file());
    server_.document = c.document;
    server_.text = {200, c.text};
    auto answer = check();
    auto saved = state();
    if (c.fetched) {
      EXPECT_EQ(answer, info(*c.fetched, installer));
      EXPECT_EQ(saved["latest"].dump(), nlohmann::ordered_json(info(*c.fetched, installer)).dump());
    } else {
      EXPECT_EQ(answer, std::nullopt);
      EXPECT_FALSE(saved.contains("latest"));
    }
  }
}

TEST_F(UpdateCheckTest, StoredInformationWhenNothingIsFetched) {
  // As stored: untrimmed, a missing url becomes the installer link.
  write_state(R"({"latest": {"version": " 1.5 ", "notes": 3, "mandatory": 1}})");
  // The state has no last_check, so the server is asked; both paths answer 404 and the stored
  // entry is used. Its notes and mandatory have the wrong type and become empty and false.
  EXPECT_EQ(check(), info(" 1.5 ", server_.base() + "/blanko/downloads/BlankoSetup.7z"));
  // A fetched version that is not newer replaces it and answers nothing.
  server_.document = {200, R"({"version": "1.0"})"};
  // Forced, because the check above has just stamped the time.
  EXPECT_EQ(check(true), std::nullopt);
  EXPECT_EQ(state()["latest"]["version"], "1.0");
}

TEST_F(UpdateCheckTest, StateFileKeepsOtherMembers) {
  // None of these texts is a JSON object, so each reads as an empty state and is replaced by a
  // valid one.
  for (const char* bad : {"[]", "5", "null", "{broken", ""}) {
    SCOPED_TRACE(bad);
    write_state(bad);
    EXPECT_EQ(check(), std::nullopt);
    EXPECT_TRUE(state().is_object());
  }
  write_state(R"({"theme": "dark", "last_check": 7, "x": [1, {"y": null}]})");
  server_.document = {200, R"({"version": "1.0.1"})"};
  ASSERT_TRUE(check().has_value());
  const std::string installer = server_.base() + "/blanko/downloads/BlankoSetup.7z";
  // The number 7 is not a stamp, so the check goes out; last_check is then overwritten in its old
  // second place, while `latest` is appended last.
  EXPECT_EQ(read_state(), "{\n  \"theme\": \"dark\",\n  \"last_check\": \"" + format_local(now_) +
                              "\",\n  \"x\": [\n    1,\n    {\n      \"y\": null\n    }\n  ],\n"
                              "  \"latest\": {\n    \"version\": \"1.0.1\",\n    \"url\": \"" +
                              installer +
                              "\",\n    \"notes\": \"\",\n    \"mandatory\": false,\n"
                              "    \"sha256\": \"\"\n  }\n}");
}

TEST_F(UpdateCheckTest, UnwritableStateIsIgnored) {
  fs::path blocked = dir_ / "file";
  std::ofstream(blocked) << "x";
  // A folder below a regular file can be neither read nor created, so both reading and saving
  // fail.
  settings_.data_dir = [blocked] { return blocked / "Blanko"; };
  server_.document = {200, R"({"version": "1.0.1"})"};
  EXPECT_EQ(check()->version, "1.0.1");
}

TEST_F(UpdateCheckTest, OverlappingChecksLeaveAWholeStateFile) {
  // A long state, so that unguarded writers through the one temporary name
  // would interleave.
  nlohmann::ordered_json state = {{"history", std::vector<std::string>(20000, "1.0.0.7")}};
  write_state(state.dump());
  server_.document = {200, R"({"version": "1.0.1"})"};
  std::vector<std::thread> checks;
  for (int i = 0; i < 8; ++i) {
    checks.emplace_back([this] {
      // Forcing makes each of the 8 × 20 = 160 checks fetch and rewrite the file.
      for (int j = 0; j < 20; ++j) EXPECT_EQ(check(true)->version, "1.0.1");
    });
  }
  for (std::thread& t : checks) t.join();
  // Parsing without exceptions turns a damaged file into a failed assertion that prints its size.
  auto saved = nlohmann::ordered_json::parse(read_state(), nullptr, false);
  ASSERT_TRUE(saved.is_object()) << read_state().size();
  EXPECT_EQ(saved["history"].size(), 20000u);
  EXPECT_EQ(saved["latest"]["version"], "1.0.1");
}

TEST_F(UpdateCheckTest, StalledServerIsGivenUp) {
  server_.document.stall = true;
  server_.text = {404, ""};
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(check(), std::nullopt);
  auto took = std::chrono::steady_clock::now() - start;
  // The document request is given up after about 6 s without data and the text request fails at
  // once with 404, so the total stays below the 12 s that two stalls would take. The server itself
  // would hold the answer for 30 s.
  EXPECT_GE(took, seconds(5));
  EXPECT_LT(took, seconds(12));
  EXPECT_EQ(server_.requests(), 2);
}

}  // namespace
}  // namespace updates
