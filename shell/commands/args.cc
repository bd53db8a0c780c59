/*
 * Finds arguments by key and stores refusal texts; a non-empty refusal_ is what makes ok() false
 * and later reads return defaults.
 */
#include "shell/commands/args.h"

#include "shell/commands/refusal_text.h"

namespace commands {

const Json* Args::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(std::string(key));
  // The pointer leads into the caller's JSON, not a copy.
  return it == args_.end() ? nullptr : &*it;
}

void Args::refuse_missing(std::string_view key) {
  refusal_ = missing_argument_text(command_, key);
}

void Args::refuse(std::string_view key, const std::string& reason) {
  refusal_ = ill_typed_argument_text(command_, key, reason);
}

}  // namespace commands
