#include "platform/file_registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "base/read_file.h"
#include "base/replace_file.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// The store's key table; a missing file is an empty store. Fails with
// kDamaged when the file's text is not a store, and with the system's message
// when the file cannot be read.
constexpr char kDamaged[] = "damaged";

base::Result<Json> load(const std::filesystem::path& file) {
  auto text = base::read_file(file);
  if (!text.ok()) {
    if (text.error() == std::errc::no_such_file_or_directory) return Json::object();
    return base::Error(text.error().message());
  }
  Json root = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object() || !root.contains("keys") || !root["keys"].is_object()) {
    return base::Error(kDamaged);
  }
  Json keys = root["keys"];
  for (auto& [name, values] : keys.items()) {
    if (!values.is_object()) values = Json::object();
  }
  return keys;
}

// The key table for reading: a store that cannot be read has no keys.
Json load_for_reading(const std::filesystem::path& file) { return load(file).value_or(Json::object()); }

// Moves a damaged store to a name of its own beside it (never over another
// file), so that nothing in it is lost; the error names the kept copy.
base::Status keep_damaged(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path kept = file;
    kept += ".damaged-" + std::string(stamp) + (attempt == 0 ? "" : "-" + std::to_string(attempt));
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
      return base::Error("файл реестра «" + file.string() + "» повреждён; он сохранён как «" +
                         kept.string() + "»");
    }
    if (errno != EEXIST) {
      return base::Error("файл реестра «" + file.string() + "» повреждён и не может быть сохранён: " +
                         std::strerror(errno));
    }
  }
  return base::Error("файл реестра «" + file.string() + "» повреждён");
}

// The key table for a change; a damaged store is kept aside first and the
// change is refused, so the caller can report it.
base::Result<Json> load_for_change(const std::filesystem::path& file) {
  auto keys = load(file);
  if (keys.ok()) return keys;
  if (keys.error() != kDamaged) return keys;
  return base::Error(keep_damaged(file).error());
}

base::Status store(const std::filesystem::path& file, const Json& keys) {
  Json root = Json::object();
  root["keys"] = keys;
  const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  auto written = base::replace_file(file, file.string() + ".tmp", text, 0600);
  if (!written.ok()) return base::Error(written.error().message());
  return {};
}

}  // namespace

std::filesystem::path FileRegistry::default_file() {
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    config = xdg;
  } else {
    std::string home;
    if (const char* value = std::getenv("HOME"); value != nullptr && *value != '\0') {
      home = value;
    } else if (const passwd* account = ::getpwuid(::getuid()); account != nullptr) {
      home = account->pw_dir;
    }
    config = std::filesystem::path(home) / ".config";
  }
  return config / "windows-registry" / "HKEY_CURRENT_USER.json";
}

bool FileRegistry::key_exists(const std::string& key) {
  std::lock_guard<std::mutex> hold(lock_);
  return load_for_reading(file_).contains(key);
}

base::Status FileRegistry::create_key(const std::string& key) {
  std::lock_guard<std::mutex> hold(lock_);
  auto loaded = load_for_change(file_);
  if (!loaded.ok()) return base::Error(loaded.error());
  Json& keys = *loaded;
  if (keys.contains(key)) return {};
  keys[key] = Json::object();
  return store(file_, keys);
}

std::optional<std::string> FileRegistry::read_string(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  const Json keys = load_for_reading(file_);
  auto k = keys.find(key);
  if (k == keys.end()) return std::nullopt;
  auto v = k->find(name);
  if (v == k->end() || !v->is_object() || v->value("type", "") != "REG_SZ") return std::nullopt;
  auto data = v->find("data");
  if (data == v->end() || !data->is_string()) return std::nullopt;
  return data->get<std::string>();
}

base::Status FileRegistry::set_string(const std::string& key, const std::string& name,
                                      const std::string& value) {
  std::lock_guard<std::mutex> hold(lock_);
  auto loaded = load_for_change(file_);
  if (!loaded.ok()) return base::Error(loaded.error());
  Json& keys = *loaded;
  if (!keys.contains(key)) return base::Error("The system cannot find the file specified.");
  Json entry = Json::object();
  entry["type"] = "REG_SZ";
  entry["data"] = value;
  keys[key][name] = std::move(entry);
  return store(file_, keys);
}

base::Status FileRegistry::delete_value(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  auto loaded = load_for_change(file_);
  if (!loaded.ok()) return base::Error(loaded.error());
  Json& keys = *loaded;
  if (!keys.contains(key) || !keys[key].contains(name)) {
    return base::Error("The system cannot find the file specified.");
  }
  keys[key].erase(name);
  return store(file_, keys);
}

Registry& system_registry() {
  static FileRegistry registry;
  return registry;
}

}  // namespace platform
