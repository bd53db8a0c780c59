#include "platform/file_registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "base/json_depth.h"
#include "base/read_file.h"
#include "base/replace_file.h"
#include "base/system_error_text.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// A store larger than this is not a registry the program wrote: it is treated
// as damaged without being read whole.
constexpr uint64_t kMaxStoreBytes = 4 << 20;

// The file that the store's path names: a symbolic link is followed to its
// target (relative links from the link's folder), so that changes write
// through the link instead of replacing it.
std::filesystem::path resolve(const std::filesystem::path& file) {
  std::filesystem::path path = file;
  std::error_code ec;
  for (int hop = 0; hop < 40 && std::filesystem::is_symlink(path, ec); ++hop) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// The whole store, {"keys": {…}, …}; a missing file is an empty store. Fails
// with kDamaged when the file is not a store (not JSON, nested deeper than any
// store, no object "keys", too large), and with the system's message when the
// file cannot be read. Members and values other than the ones changed are
// kept exactly as read.
constexpr char kDamaged[] = "damaged";

base::Result<Json> load(const std::filesystem::path& file) {
  auto text = base::read_file(file, kMaxStoreBytes);
  if (!text.ok()) {
    if (text.error() == std::errc::no_such_file_or_directory) {
      Json root = Json::object();
      root["keys"] = Json::object();
      return root;
    }
    if (text.error() == std::errc::file_too_large) return base::Error(kDamaged);
    return base::Error(base::system_error_text(text.error()));
  }
  // Checked before parsing: copying or writing a deeper value would overflow
  // the stack.
  if (!base::json_depth_within(*text)) return base::Error(kDamaged);
  Json root = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) return base::Error(kDamaged);
  auto keys = root.find("keys");
  if (keys == root.end() || !keys->is_object()) return base::Error(kDamaged);
  return root;
}

// The store for reading: a store that cannot be read has no keys.
Json load_for_reading(const std::filesystem::path& file) {
  auto root = load(file);
  if (root.ok()) return std::move(*root);
  Json empty = Json::object();
  empty["keys"] = Json::object();
  return empty;
}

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
                         base::system_error_text(errno));
    }
  }
  return base::Error("файл реестра «" + file.string() + "» повреждён");
}

// The store for a change; a damaged store is kept aside first and the change
// is refused, so the caller can report it.
base::Result<Json> load_for_change(const std::filesystem::path& file) {
  auto root = load(file);
  if (root.ok()) return root;
  if (root.error() != kDamaged) return root;
  return base::Error(keep_damaged(file).error());
}

// The key's values for a change: a key that holds anything but an object
// becomes an empty key.
Json& values_of(Json& root, const std::string& key) {
  Json& values = root["keys"][key];
  if (!values.is_object()) values = Json::object();
  return values;
}

base::Status store(const std::filesystem::path& file, const Json& root) {
  const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  // A temporary name of this process and call, so that two programs changing
  // the store at once never write into each other's temporary file.
  static std::atomic<uint64_t> counter{0};
  std::filesystem::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  auto written = base::replace_file(file, temp, text, 0600);
  if (!written.ok()) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return base::Error(base::system_error_text(written.error()));
  }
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
  return load_for_reading(resolve(file_))["keys"].contains(key);
}

base::Status FileRegistry::create_key(const std::string& key) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::filesystem::path file = resolve(file_);
  auto loaded = load_for_change(file);
  if (!loaded.ok()) return base::Error(loaded.error());
  Json& root = *loaded;
  if (root["keys"].contains(key)) return {};
  root["keys"][key] = Json::object();
  return store(file, root);
}

std::optional<std::string> FileRegistry::read_string(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  const Json root = load_for_reading(resolve(file_));
  const Json& keys = root["keys"];
  auto k = keys.find(key);
  if (k == keys.end() || !k->is_object()) return std::nullopt;
  auto v = k->find(name);
  if (v == k->end() || !v->is_object() || v->value("type", "") != "REG_SZ") return std::nullopt;
  auto data = v->find("data");
  if (data == v->end() || !data->is_string()) return std::nullopt;
  return data->get<std::string>();
}

base::Status FileRegistry::set_string(const std::string& key, const std::string& name,
                                      const std::string& value) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::filesystem::path file = resolve(file_);
  auto loaded = load_for_change(file);
  if (!loaded.ok()) return base::Error(loaded.error());
  Json& root = *loaded;
  if (!root["keys"].contains(key)) return base::Error("The system cannot find the file specified.");
  Json entry = Json::object();
  entry["type"] = "REG_SZ";
  entry["data"] = value;
  values_of(root, key)[name] = std::move(entry);
  return store(file, root);
}

base::Status FileRegistry::delete_value(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::filesystem::path file = resolve(file_);
  auto loaded = load_for_change(file);
  if (!loaded.ok()) return base::Error(loaded.error());
  Json& root = *loaded;
  Json& keys = root["keys"];
  auto k = keys.find(key);
  if (k == keys.end() || !k->is_object() || !k->contains(name)) {
    return base::Error("The system cannot find the file specified.");
  }
  k->erase(name);
  return store(file, root);
}

Registry& system_registry() {
  static FileRegistry registry;
  return registry;
}

}  // namespace platform
