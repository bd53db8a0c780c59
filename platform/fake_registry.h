// FakeRegistry: an in-memory Registry for tests, with failures on request.
//
// Thread safety: none; use from one thread.
#ifndef BLANKO_PLATFORM_FAKE_REGISTRY_H_
#define BLANKO_PLATFORM_FAKE_REGISTRY_H_

#include <map>
#include <string>

#include "platform/registry.h"

namespace platform {

class FakeRegistry : public Registry {
 public:
  struct Value {
    bool is_string = true;
    std::string data;
  };

  bool key_exists(const std::string& key) override { return keys.count(key) != 0; }
  base::Status create_key(const std::string& key) override {
    if (!create_failure.empty()) return base::Error(create_failure);
    keys[key];
    return {};
  }
  std::optional<std::string> read_string(const std::string& key, const std::string& name) override {
    auto k = keys.find(key);
    if (k == keys.end()) return std::nullopt;
    auto v = k->second.find(name);
    if (v == k->second.end() || !v->second.is_string) return std::nullopt;
    return v->second.data;
  }
  base::Status set_string(const std::string& key, const std::string& name,
                          const std::string& value) override {
    if (!set_failure.empty()) return base::Error(set_failure);
    keys[key][name] = Value{true, value};
    return {};
  }
  base::Status delete_value(const std::string& key, const std::string& name) override {
    auto k = keys.find(key);
    if (k == keys.end() || k->second.erase(name) == 0) return base::Error("not found");
    return {};
  }

  std::map<std::string, std::map<std::string, Value>> keys;
  std::string create_failure;  // when set, create_key fails with it
  std::string set_failure;     // when set, set_string fails with it
};

}  // namespace platform

#endif  // BLANKO_PLATFORM_FAKE_REGISTRY_H_
