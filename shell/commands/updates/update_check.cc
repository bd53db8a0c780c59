/*
 * Decides whether to offer an update, from the stored state or from the network. check_for_update
 * reads the state file once; a fresh stamp ends the check there, otherwise fetch_document is
 * tried, and fetch_text only when that yields nothing. The new stamp is written even if both fail,
 * so the next unforced check within a day stays off the network. Whatever the source, the result
 * passes through if_newer before it is returned.
 */
#include "shell/commands/updates/update_check.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/replace_file.h"
#include "base/trim.h"
#include "shell/commands/app_identity.h"
#include "shell/commands/updates/download.h"
#include "shell/commands/updates/version.h"
#include "core/paths.h"

namespace updates {
namespace {

using Json = nlohmann::ordered_json;

constexpr char kStateFile[] = "update-state.json";
constexpr char kStateTemp[] = "update-state.json.tmp";
// 24 hours less one second: ages are cut to whole seconds, so 86,399.9 s is still fresh and 86,400
// s is not.
constexpr int64_t kFreshSeconds = 86'399;

// Guards writing the state file: the silent check at boot and one the user
// starts may overlap.
std::mutex& state_write_lock() {
  static std::mutex lock;
  return lock;
}

// The state file as a JSON object; anything else reads as an empty object.
Json read_state(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Json::object();
  std::stringstream text;
  text << in.rdbuf();
  Json state = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!state.is_object()) return Json::object();
  return state;
}

void write_state(const std::filesystem::path& dir, const Json& state) {
  std::lock_guard<std::mutex> hold(state_write_lock());
  // The replace handler writes U+FFFD for ill-formed UTF-8, where the default would throw out of
  // the check.
  const std::string bytes = state.dump(2, ' ', false, Json::error_handler_t::replace);
  // A state that cannot be written is only asked for again next time.
  (void)base::replace_file(dir / kStateFile, dir / kStateTemp, bytes);
}

// A missing member and one of the wrong type both give the fallback; get would throw on the wrong
// type.
std::string text_or(const Json& obj, const char* key, std::string fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

bool bool_or_false(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

// The information of the state's `latest`, as stored.
std::optional<models::UpdateInfo> stored_info(const Json& state, const Settings& settings) {
  auto latest = state.find("latest");
  if (latest == state.end() || !latest->is_object()) return std::nullopt;
  auto version = latest->find("version");
  if (version == latest->end() || !version->is_string()) return std::nullopt;
  models::UpdateInfo info;
  info.version = version->get<std::string>();
  // Stored values are taken untrimmed and the link unchecked, since fetch_document cleans them
  // before they are saved.
  info.url = text_or(*latest, "url", settings.installer_url());
  info.notes = text_or(*latest, "notes", "");
  info.mandatory = bool_or_false(*latest, "mandatory");
  info.sha256 = text_or(*latest, "sha256", "");
  return info;
}

bool usable_link(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::optional<models::UpdateInfo> fetch_document(const Settings& settings) {
  auto body = download(settings.document_url());
  if (!body) return std::nullopt;
  Json doc = Json::parse(*body, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return std::nullopt;
  std::string version = base::trim(text_or(doc, "version", ""));
  // A blank version counts as no document and sends the check on to the text file; other bad
  // members just get defaults.
  if (version.empty()) return std::nullopt;
  models::UpdateInfo info;
  info.version = version;
  info.url = base::trim(text_or(doc, "url", ""));
  if (!usable_link(info.url)) info.url = settings.installer_url();
  info.notes = base::trim(text_or(doc, "notes", ""));
  info.mandatory = bool_or_false(doc, "mandatory");
  info.sha256 = base::trim(text_or(doc, "sha256", ""));
  return info;
}

// Groups of decimal digits joined by single full stops: "1.0.1.0".
bool is_version_number(std::string_view text) {
  // True only right after a digit. "1..2" fails at the second full stop, and "1." and the empty
  // text fail at the end.
  bool digit_before = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit_before = true;
    } else if (c == '.' && digit_before) {
      digit_before = false;
    } else {
      return false;
    }
  }
  return digit_before;
}

std::optional<models::UpdateInfo> fetch_text(const Settings& settings) {
  auto body = download(settings.text_url());
  if (!body) return std::nullopt;
  std::string line = body->substr(0, body->find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line = base::trim(line);
  // Keeps an error page or other text served with status 200 from passing as a version.
  if (!is_version_number(line)) return std::nullopt;
  models::UpdateInfo info;
  info.version = line;
  info.url = settings.installer_url();
  return info;
}

// Stored versions are compared anew on each check, so an update already installed is no longer
// offered from the state.
std::optional<models::UpdateInfo> if_newer(std::optional<models::UpdateInfo> info) {
  if (info && is_newer(info->version)) return info;
  return std::nullopt;
}

}  // namespace

Settings Settings::standard() {
  return Settings{commands::kMakerSite, [] { return paths::app_data_dir(); },
                  [] { return Clock::now(); }};
}

std::optional<models::UpdateInfo> check_for_update(bool force, const Settings& settings) {
  const std::filesystem::path dir = settings.data_dir();
  Json state = read_state(dir / kStateFile);
  std::optional<models::UpdateInfo> stored = stored_info(state, settings);

  if (!force) {
    auto last = state.find("last_check");
    if (last != state.end() && last->is_string()) {
      if (auto when = parse_stamp(last->get_ref<const std::string&>())) {
        int64_t age =
            std::chrono::duration_cast<std::chrono::seconds>(settings.now() - *when).count();
        if (age >= 0 && age <= kFreshSeconds) return if_newer(stored);
      }
    }
  }

  std::optional<models::UpdateInfo> fetched = fetch_document(settings);
  if (!fetched) fetched = fetch_text(settings);

  // Assigning to an existing member keeps its place in the ordered object; a new one goes to the
  // end.
  state["last_check"] = format_local(settings.now());
  if (fetched) state["latest"] = Json(*fetched);
  write_state(dir, state);

  // A fetched version counts even when it is not newer: the stored one is then not offered.
  if (fetched) return if_newer(fetched);
  return if_newer(stored);
}

std::optional<models::UpdateInfo> check_for_update(bool force) {
  return check_for_update(force, Settings::standard());
}

}  // namespace updates
