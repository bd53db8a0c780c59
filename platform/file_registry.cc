#include "platform/file_registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "base/read_file.h"
#include "base/replace_file.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// The store's key table; an unreadable file is an empty store.
Json load(const std::filesystem::path& file) {
  auto text = base::read_file(file);
  if (!text.ok()) return Json::object();
  Json root = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object() || !root.contains("keys") || !root["keys"].is_object()) return Json::object();
  Json keys = root["keys"];
  for (auto& [name, values] : keys.items()) {
    if (!values.is_object()) values = Json::object();
  }
  return keys;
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
  return load(file_).contains(key);
}

base::Status FileRegistry::create_key(const std::string& key) {
  std::lock_guard<std::mutex> hold(lock_);
  Json keys = load(file_);
  if (keys.contains(key)) return {};
  keys[key] = Json::object();
  return store(file_, keys);
}

std::optional<std::string> FileRegistry::read_string(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  const Json keys = load(file_);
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
  Json keys = load(file_);
  if (!keys.contains(key)) return base::Error("The system cannot find the file specified.");
  Json entry = Json::object();
  entry["type"] = "REG_SZ";
  entry["data"] = value;
  keys[key][name] = std::move(entry);
  return store(file_, keys);
}

base::Status FileRegistry::delete_value(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  Json keys = load(file_);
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
