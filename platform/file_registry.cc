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
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json_depth.h"
#include "base/read_file.h"
#include "base/replace_file.h"
#include "base/system_error_text.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// A store larger than this is not a registry the program wrote: it is treated
// as damaged without being read whole. No change writes a larger one.
constexpr uint64_t kMaxStoreBytes = 32 << 20;

// Where a store's path leads: the file that is read and written, and whether
// the path is a symbolic link to it.
struct Place {
  std::filesystem::path file;
  bool linked = false;
};

// A symbolic link is followed to its target (relative links from the link's
// folder), so that changes write through the link instead of replacing it.
Place locate(const std::filesystem::path& path) {
  Place place{path, false};
  std::error_code ec;
  for (int hop = 0; hop < 40 && std::filesystem::is_symlink(place.file, ec); ++hop) {
    const std::filesystem::path target = std::filesystem::read_symlink(place.file, ec);
    if (ec) break;
    place.file = target.is_absolute() ? target : place.file.parent_path() / target;
    place.linked = true;
  }
  return place;
}

// Builds the store while the parser reads it, in time linear in the text:
// the ordered object type looks a member up by walking its list, which a
// parse member by member would repeat for every member of a large object.
// Here a large object gets an index of its names while it is built. A name
// given twice keeps its first place and its last value, as the parser would
// have it.
class StoreBuilder : public nlohmann::json_sax<Json> {
 public:
  Json root;

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool value) override { return put(Json(value)); }
  bool number_integer(number_integer_t value) override { return put(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return put(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return put(Json(value)); }
  bool string(string_t& value) override { return put(Json(std::move(value))); }
  bool binary(binary_t& value) override { return put(Json::binary(std::move(value))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool key(string_t& name) override {
    open_.back().name = std::move(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // Objects up to this size are searched member by member.
  static constexpr size_t kIndexFrom = 16;

  struct Open {
    Json* value;
    string_t name;  // of the member whose value comes next
    std::unordered_map<string_t, size_t> index;  // member name to place, once the object is large
  };

  // The value's place in its container: stays valid while the value is open,
  // because the container takes nothing else until the value is closed.
  Json* place(Json&& value) {
    if (open_.empty()) {
      root = std::move(value);
      return &root;
    }
    Open& parent = open_.back();
    if (parent.value->is_array()) {
      auto& items = parent.value->get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    auto& members = parent.value->get_ref<Json::object_t&>();
    if (parent.index.empty()) {
      for (auto& member : members) {
        if (member.first == parent.name) return &(member.second = std::move(value));
      }
    } else if (auto found = parent.index.find(parent.name); found != parent.index.end()) {
      return &((members.begin() + static_cast<std::ptrdiff_t>(found->second))->second = std::move(value));
    }
    if (!parent.index.empty()) parent.index.emplace(parent.name, members.size());
    members.emplace_back(std::move(parent.name), std::move(value));
    if (parent.index.empty() && members.size() > kIndexFrom) {
      size_t i = 0;
      for (const auto& member : members) parent.index.emplace(member.first, i++);
    }
    return &members.back().second;
  }

  bool put(Json&& value) {
    place(std::move(value));
    return true;
  }
  bool open(Json&& container) {
    open_.push_back(Open{place(std::move(container)), {}, {}});
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  std::vector<Open> open_;
};

// The whole store, {"keys": {…}, …}. A missing file is an empty store where
// the store's path names it directly; a link that leads nowhere is not a
// store. Fails with kDamaged when the file is not a store (not JSON, nested
// deeper than any store, no object "keys", too large; through a link also a
// folder or any other file that is not a regular one), and with the
// system's message when the file cannot be read. Members and values other
// than the ones changed are kept exactly as read.
constexpr char kDamaged[] = "damaged";

base::Result<Json> load(const Place& place) {
  auto text = base::read_file(place.file, kMaxStoreBytes);
  if (!text.ok()) {
    const std::error_code error = text.error();
    if (error == std::errc::no_such_file_or_directory && !place.linked) {
      Json root = Json::object();
      root["keys"] = Json::object();
      return root;
    }
    if (error == std::errc::file_too_large) return base::Error(kDamaged);
    if (place.linked &&
        (error == std::errc::no_such_file_or_directory || error == std::errc::is_a_directory ||
         error == base::kNotRegularFile || error == std::errc::not_a_directory ||
         error == std::errc::too_many_symbolic_link_levels)) {
      return base::Error(kDamaged);
    }
    return base::Error(base::system_error_text(error));
  }
  // Checked before parsing: copying or writing a deeper value would overflow
  // the stack.
  if (!base::json_depth_within(*text)) return base::Error(kDamaged);
  StoreBuilder builder;
  if (!Json::sax_parse(*text, &builder) || !builder.root.is_object()) return base::Error(kDamaged);
  Json& root = builder.root;
  auto keys = root.find("keys");
  if (keys == root.end() || !keys->is_object()) return base::Error(kDamaged);
  return std::move(root);
}

// The store for reading: a store that cannot be read has no keys.
Json load_for_reading(const Place& place) {
  auto root = load(place);
  if (root.ok()) return std::move(*root);
  Json empty = Json::object();
  empty["keys"] = Json::object();
  return empty;
}

// Moves `file` (a damaged store, or a link to something that is not a store)
// to a name of its own beside it, never over another file, so that nothing
// in it is lost; a link is moved as a link and its target stays where it
// is. The error names the kept copy.
base::Status keep_aside(const std::filesystem::path& file, const Place& place) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string what =
      place.linked ? "файл реестра «" + file.string() + "» — ссылка на «" + place.file.string() +
                         "», где нет реестра"
                   : "файл реестра «" + file.string() + "» повреждён";
  const std::string kept_as = place.linked ? "; ссылка сохранена как «" : "; он сохранён как «";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path kept = file;
    kept += ".damaged-" + std::string(stamp) + (attempt == 0 ? "" : "-" + std::to_string(attempt));
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
      return base::Error(what + kept_as + kept.string() + "»");
    }
    if (errno != EEXIST) {
      return base::Error(what + " и не может быть сохранён: " + base::system_error_text(errno));
    }
  }
  return base::Error(what);
}

// The store for a change; a damaged store, or a link to anything but a
// store, is kept aside first and the change is refused, so the caller can
// report it. The next change starts a new store at the store's own path.
base::Result<Json> load_for_change(const std::filesystem::path& file, const Place& place) {
  auto root = load(place);
  if (root.ok()) return root;
  if (root.error() != kDamaged) return root;
  return base::Error(keep_aside(file, place).error());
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
  // Written in its indented form, a store read whole can come out larger
  // than any store is read; written, it would be set aside as damaged.
  if (text.size() > kMaxStoreBytes) {
    return base::Error("файл реестра «" + file.string() + "» стал бы больше 32 МиБ; изменение не записано");
  }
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
  return load_for_reading(locate(file_))["keys"].contains(key);
}

base::Status FileRegistry::create_key(const std::string& key) {
  std::lock_guard<std::mutex> hold(lock_);
  const Place place = locate(file_);
  auto loaded = load_for_change(file_, place);
  if (!loaded.ok()) return base::Error(loaded.error());
  Json& root = *loaded;
  if (root["keys"].contains(key)) return {};
  root["keys"][key] = Json::object();
  return store(place.file, root);
}

std::optional<std::string> FileRegistry::read_string(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  const Json root = load_for_reading(locate(file_));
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
  const Place place = locate(file_);
  auto loaded = load_for_change(file_, place);
  if (!loaded.ok()) return base::Error(loaded.error());
  Json& root = *loaded;
  if (!root["keys"].contains(key)) return base::Error("The system cannot find the file specified.");
  Json entry = Json::object();
  entry["type"] = "REG_SZ";
  entry["data"] = value;
  values_of(root, key)[name] = std::move(entry);
  return store(place.file, root);
}

base::Status FileRegistry::delete_value(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  const Place place = locate(file_);
  auto loaded = load_for_change(file_, place);
  if (!loaded.ok()) return base::Error(loaded.error());
  Json& root = *loaded;
  Json& keys = root["keys"];
  auto k = keys.find(key);
  if (k == keys.end() || !k->is_object() || !k->contains(name)) {
    return base::Error("The system cannot find the file specified.");
  }
  k->erase(name);
  return store(place.file, root);
}

Registry& system_registry() {
  static FileRegistry registry;
  return registry;
}

}  // namespace platform
