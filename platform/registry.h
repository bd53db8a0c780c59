// Registry: the current user's registry as the add-in uses it, a tree of
// keys ("Software\Microsoft\Office\16.0\WEF\Developer") holding named values.
//
// Only what registering an add-in for Word needs: open or create a key, read
// a value as text, set a string value, delete a value. Key paths are compared
// exactly. A value has a type; read_string answers none for a missing key, a
// missing value or a value that is not a string.
//
// Errors carry the system's message. system_registry() is the process's real
// store; tests hand a FakeRegistry (in memory, failures on request).
//
// Thread safety: implementations may be called from any thread.
#ifndef BLANKO_PLATFORM_REGISTRY_H_
#define BLANKO_PLATFORM_REGISTRY_H_

#include <optional>
#include <string>

#include "base/result.h"

namespace platform {

class Registry {
 public:
  virtual ~Registry() = default;

  // True when the key exists (it can be opened for reading).
  virtual bool key_exists(const std::string& key) = 0;
  // Opens the key with full access, creating it (and its parents) if missing.
  virtual base::Status create_key(const std::string& key) = 0;
  virtual std::optional<std::string> read_string(const std::string& key, const std::string& name) = 0;
  // REQUIRES: the key exists (create_key first).
  virtual base::Status set_string(const std::string& key, const std::string& name,
                                  const std::string& value) = 0;
  // Removes the value; an error when the key or the value is missing.
  virtual base::Status delete_value(const std::string& key, const std::string& name) = 0;
};

// The store of this user; lives for the whole process.
Registry& system_registry();

}  // namespace platform

#endif  // BLANKO_PLATFORM_REGISTRY_H_
